#pragma once

#include <QLabel>

#include "platform/ui/TableTypes.h"
#include "platform/ui/TableViewCell.h"

namespace platform::net {
class AsyncImageView;
}

// A rendered clip's row in the local gallery, object 0 of "CellGalleryLocal" (reuse
// identifier "GalleryLocalCell"): thumbnail, name, date, length, frame rate and
// whether it is published. The cell reaches 9 points past each side of its row.
class MorvikGalleryLocalCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* reuseIdentifierName = "GalleryLocalCell";
    static constexpr int sideOverhang = 9;

    explicit MorvikGalleryLocalCell(QWidget* parent = nullptr);
    // Object 0 of the interface file, loaded afresh.
    static MorvikGalleryLocalCell* create();

    platform::net::AsyncImageView* thumb() const;
    QLabel* title() const { return requireOutlet<QLabel>("title"); }
    QLabel* description() const { return requireOutlet<QLabel>("description"); }
    QLabel* date() const { return requireOutlet<QLabel>("date"); }
    QLabel* duration() const { return requireOutlet<QLabel>("duration"); }
    QLabel* fps() const { return requireOutlet<QLabel>("fps"); }
    QLabel* published() const { return requireOutlet<QLabel>("published"); }

    platform::IndexPath indexPath() const { return m_indexPath; }
    void setIndexPath(const platform::IndexPath& indexPath) { m_indexPath = indexPath; }

    // Drops the thumbnail: its pending load, its address and its image.
    void clearThumbnail();

    QRect frameForRow(const QRect& rowRect) const override;

private:
    platform::IndexPath m_indexPath;
};
