/*
 * Keeps a row cell's pressed, highlighted and selected flags and turns them into one selection
 * level, from 0 to 1, painted by an overlay child. Mouse presses, the table and reuse all change
 * the flags and then call updateSelectionLevel, which sets the level at once or fades it out. A
 * tap goes out as a signal first and then to the table. Resizing refits the overlay, background
 * and recorded children before layoutSubviews runs, so subclasses adjust final geometry.
 */
#include "platform/ui/TableViewCell.h"

#include <QMouseEvent>
#include <QPainter>
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/ui/ClockAnimation.h"
#include "platform/ui/TableView.h"

namespace platform {

// Paints the selection colour between the background view and the content.
class TableViewCell::Overlay : public QWidget {
public:
    explicit Overlay(TableViewCell* cell) : QWidget(cell), m_cell(cell)
    {
        // Lets presses through to the cell beneath, since the overlay covers its whole area.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        hide();
    }

    void setLevel(double level)
    {
        m_level = level;
        setVisible(level > 0.0);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QColor color = m_cell->selectionColor();
        // The level scales the colour's own alpha: alpha 110 at level 0.5 paints as about 55.
        color.setAlphaF(float(color.alphaF() * m_level));
        QPainter(this).fillRect(rect(), color);
    }

private:
    TableViewCell* m_cell;
    double m_level = 0.0;
};

TableViewCell::TableViewCell(QWidget* parent) : QWidget(parent), m_overlay(new Overlay(this)) {}

QString TableViewCell::reuseIdentifier() const
{
    return m_reuseIdentifier;
}

void TableViewCell::setReuseIdentifier(const QString& identifier)
{
    m_reuseIdentifier = identifier;
}

bool TableViewCell::isSelectable() const
{
    return m_selectable;
}

void TableViewCell::setSelectable(bool selectable)
{
    m_selectable = selectable;
    if (!selectable) {
        m_highlighted = false;
        m_selected = false;
        updateSelectionLevel(false);
    }
}

QColor TableViewCell::selectionColor() const
{
    return m_selectionColor;
}

void TableViewCell::setSelectionColor(const QColor& color)
{
    m_selectionColor = color;
    m_overlay->update();
}

QWidget* TableViewCell::backgroundView() const
{
    return m_backgroundView;
}

void TableViewCell::setBackgroundView(QWidget* view)
{
    // Setting the current view again must return here, or the delete below would destroy the view
    // being kept.
    if (view == m_backgroundView)
        return;
    delete m_backgroundView;
    m_backgroundView = view;
    if (!view)
        return;
    view->setParent(this);
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setGeometry(rect());
    // Moves the view beneath the overlay, which was created first and would otherwise be covered
    // by it.
    view->lower();
    view->show();
}

bool TableViewCell::isHighlighted() const
{
    return m_highlighted;
}

void TableViewCell::setHighlighted(bool highlighted)
{
    m_highlighted = highlighted && m_selectable;
    updateSelectionLevel(false);
}

bool TableViewCell::isSelected() const
{
    return m_selected;
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    m_selected = selected && m_selectable;
    // A tap leaves the highlight set on a selected cell, so it has to go too, or the level would
    // stay at 1 after deselecting.
    if (!m_selected)
        m_highlighted = false;
    updateSelectionLevel(animated);
}

TableView* TableViewCell::tableView() const
{
    return m_table;
}

void TableViewCell::prepareForReuse()
{
    // A release that arrives after the cell was handed out again is then no tap on the new row.
    m_pressed = false;
    m_highlighted = false;
    m_selected = false;
    updateSelectionLevel(false);
}

QRect TableViewCell::frameForRow(const QRect& rowRect) const
{
    return rowRect;
}

void TableViewCell::layoutSubviews() {}

void TableViewCell::awakeFromInterfaceFile()
{
    const int width = this->width();
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        const QString mask = child->property("autoresizing").toString();
        const bool stretches = mask == QLatin1String("flexibleWidth");
        // Right distance as drawn: in a cell 320 wide, a child at x 200 and 100 wide gets 320 -
        // 200 - 100 = 20.
        if (stretches || mask == QLatin1String("flexibleLeftMargin"))
            m_autoresizing.append({child, stretches, child->x(), width - child->x() - child->width()});
    }
}

void TableViewCell::logMissingOutlet(const char* name, const char* wanted) const
{
    log(QStringLiteral("Cell %1 has no outlet %2 of class %3; using an empty one")
            .arg(QString::fromLatin1(metaObject()->className()), QString::fromLatin1(name),
                 QString::fromLatin1(wanted)));
}

void TableViewCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_pressed = true;
    setHighlighted(true);
    event->accept();
}

void TableViewCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    m_pressed = false;
    event->accept();
    // A slot on tapped(), or the table's handling of the tap, may delete the cell, so members are
    // touched afterwards only while this pointer holds.
    const QPointer<TableViewCell> self(this);
    if (rect().contains(event->position().toPoint())) {
        emit tapped();
        if (self && m_selectable && m_table)
            m_table->cellTapped(this);
    }
    if (self && !m_selected)
        setHighlighted(false);
}

void TableViewCell::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_overlay->setGeometry(rect());
    if (m_backgroundView)
        m_backgroundView->setGeometry(rect());
    // Works from the drawn distances, not the last geometry, so a child squeezed to width 0
    // regains its size. With left 200, right 20 and a cell now 400 wide, a stretching child
    // becomes 180 wide; a 100 wide one that keeps its width moves to x 280.
    for (const Autoresizing& entry : std::as_const(m_autoresizing)) {
        QWidget* child = entry.child;
        if (!child || child->parentWidget() != this)
            continue;
        QRect frame = child->geometry();
        if (entry.stretches)
            frame.setWidth(std::max(0, width() - entry.left - entry.right));
        else
            frame.moveLeft(width() - entry.right - frame.width());
        child->setGeometry(frame);
    }
    layoutSubviews();
}

void TableViewCell::setSelectionLevel(double level)
{
    m_overlay->setLevel(level);
}

void TableViewCell::updateSelectionLevel(bool animated)
{
    // Ends a running fade first, so that its later steps can't overwrite the level set here.
    delete m_fade;
    const bool shown = m_highlighted || m_selected;
    // Only a visible overlay has something to fade; otherwise the level drops to 0 directly.
    if (!shown && animated && m_overlay->isVisible()) {
        m_fade = ClockAnimation::animate(this, deselectDuration, {1.0, 0.0},
                                         [this](const QVariant& value) { setSelectionLevel(value.toDouble()); });
        return;
    }
    setSelectionLevel(shown ? 1.0 : 0.0);
}

}  // namespace platform
