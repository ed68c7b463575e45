#pragma once

#include <QLabel>
#include <QList>
#include <QPointer>
#include <QRect>

#include "platform/net/AsyncImageView.h"
#include "platform/ui/TableViewCell.h"

namespace platform {
class ClockAnimation;
}

// A clip's row in the online gallery, object 0 of "CellGalleryOnline" (reuse
// identifier "GalleryOnlineCell"): thumbnail, title, description, uploader, date,
// views, votes and five stars. A new cell slides down into its row.
class MorvikGalleryOnlineCell : public platform::TableViewCell {
    Q_OBJECT
public:
    static constexpr const char* identifier = "GalleryOnlineCell";
    static constexpr const char* interfaceFile = "CellGalleryOnline";
    static constexpr double slideInDuration = 0.5;

    explicit MorvikGalleryOnlineCell(QWidget* parent = nullptr);
    // Object 0 of the interface file, loaded afresh; null (logged) when it is missing.
    static MorvikGalleryOnlineCell* create();

    platform::net::AsyncImageView* image() const { return requireOutlet<platform::net::AsyncImageView>("image"); }
    QLabel* title() const { return requireOutlet<QLabel>("title"); }
    QLabel* description() const { return requireOutlet<QLabel>("description"); }
    QLabel* user() const { return requireOutlet<QLabel>("user"); }
    QLabel* date() const { return requireOutlet<QLabel>("date"); }
    QLabel* visits() const { return requireOutlet<QLabel>("visits"); }
    QLabel* votes() const { return requireOutlet<QLabel>("votes"); }
    QWidget* starsContainer() const { return requireOutlet<QWidget>("starsContainer"); }
    // The container's star views, in its own order.
    QList<QLabel*> stars() const;

    int rowIndex() const { return m_rowIndex; }
    void setRowIndex(int row) { m_rowIndex = row; }

    // Starts just above the table's top and slides down into row `row`.
    void animateIn(int row);
    bool isSliding() const { return !m_slide.isNull(); }
    // Drops the thumbnail: its running fetch, its address and its image.
    void clearThumbnail();

    QRect frameForRow(const QRect& rowRect) const override;

    // Gives a text label of the row a text that keeps to it at every width: its font
    // shrinks up to three points (not below 7), then the text ends in an ellipsis; the
    // whole text is the label's tooltip.
    static void setFittedText(QLabel* label, const QString& text);

protected:
    // The texts are fitted again to their new widths.
    void layoutSubviews() override;

private:
    int m_rowIndex = 0;
    double m_slideProgress = 1.0;
    mutable QRect m_rowRect;
    QPointer<platform::ClockAnimation> m_slide;
};
