#pragma once

#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "platform/ui/InterfaceFileAware.h"

namespace platform {

class ClockAnimation;
class TableView;

// One row's view in a TableView. Subclasses add their outlets; cells drawn in an
// interface file set `reuseIdentifier` (and `selectable`) as properties there.
//
// Children of a cell from an interface file keep their place as the cell is resized
// to its row, like views with autoresizing masks: a child whose dynamic property
// "autoresizing" holds "flexibleLeftMargin" keeps its distance to the right edge, one
// holding "flexibleWidth" keeps both distances and stretches.
class TableViewCell : public QWidget, public InterfaceFileAware {
    Q_OBJECT
    Q_PROPERTY(QString reuseIdentifier READ reuseIdentifier WRITE setReuseIdentifier)
    Q_PROPERTY(bool selectable READ isSelectable WRITE setSelectable)
    Q_PROPERTY(QColor selectionColor READ selectionColor WRITE setSelectionColor)
public:
    static constexpr double deselectDuration = 0.3;

    explicit TableViewCell(QWidget* parent = nullptr);

    QString reuseIdentifier() const;
    void setReuseIdentifier(const QString& identifier);

    // A cell that is not selectable is never highlighted or selected; taps on it only
    // emit tapped() (caption rows).
    bool isSelectable() const;
    void setSelectable(bool selectable);

    QColor selectionColor() const;
    void setSelectionColor(const QColor& color);

    // The view behind the content, kept at the cell's size; the cell owns it and
    // deletes the one it replaces. Null for none.
    QWidget* backgroundView() const;
    void setBackgroundView(QWidget* view);

    bool isHighlighted() const;
    void setHighlighted(bool highlighted);
    bool isSelected() const;
    // Deselecting animated fades the selection colour out over deselectDuration.
    void setSelected(bool selected, bool animated);

    // The table this cell is shown in, or null while it waits for reuse.
    TableView* tableView() const;

    // Called by the table when it hands a cell out again from its reuse queue.
    virtual void prepareForReuse();
    // The cell's geometry for a row's rectangle (viewport coordinates); the default
    // fills the row.
    virtual QRect frameForRow(const QRect& rowRect) const;
    // After every resize (the "autoresizing" children placed): a cell whose texts can
    // run into each other in a narrow row gives them their room here. Also called by
    // the owner after it changed a text.
    virtual void layoutSubviews();

    void awakeFromInterfaceFile() override;

signals:
    // A tap (press and release inside the cell) ended on the cell, before the table
    // selects its row.
    void tapped();

protected:
    // The descendant named `name`, for subclasses' outlet accessors. A cell drawn
    // without it logs that once and gets a hidden stand-in, so callers never see null.
    template <class T>
    T* requireOutlet(const char* name) const;

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    friend class TableView;
    class Overlay;
    struct Autoresizing {
        QPointer<QWidget> child;
        bool stretches;
        int left;   // distances to the cell's edges, as drawn
        int right;
    };
    void logMissingOutlet(const char* name, const char* wanted) const;
    void setSelectionLevel(double level);
    void updateSelectionLevel(bool animated);

    QString m_reuseIdentifier;
    bool m_selectable = true;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_pressed = false;
    QColor m_selectionColor{143, 184, 222, 110};
    Overlay* m_overlay;
    QPointer<QWidget> m_backgroundView;
    QPointer<ClockAnimation> m_fade;
    QPointer<TableView> m_table;
    QList<Autoresizing> m_autoresizing;
};

template <class T>
T* TableViewCell::requireOutlet(const char* name) const
{
    if (T* found = findChild<T*>(QString::fromLatin1(name)))
        return found;
    logMissingOutlet(name, T::staticMetaObject.className());
    auto* standIn = new T(const_cast<TableViewCell*>(this));
    standIn->setObjectName(QString::fromLatin1(name));
    standIn->hide();
    return standIn;
}

}  // namespace platform
