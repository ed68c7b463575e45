/*
 * Keeps each child's drawn frame apart from where the child now stands, so the centring offset
 * does not add up over repeated layouts. capture() must come first, while the children still stand
 * at their drawn places; layout() then works out a new offset from the block's size.
 */
#include "platform/ui/FixedComposition.h"

#include <QWidget>
#include <algorithm>

namespace platform {

void FixedComposition::capture(QWidget* view)
{
    m_children.clear();
    m_drawn.clear();
    int margin = -1;
    for (QWidget* child : view->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        m_children.insert(child, child);
        m_drawn.insert(child, child->geometry());
        margin = margin < 0 ? child->x() : std::min(margin, child->x());
    }
    m_margin = std::max(0, margin);
    m_offset = {};
}

void FixedComposition::moveChild(QWidget* child, const QPoint& drawnAt)
{
    if (!m_drawn.contains(child))
        return;
    m_drawn[child].moveTopLeft(drawnAt);
    child->move(drawnAt + m_offset);
}

QRect FixedComposition::block() const
{
    QRect united;
    for (const QRect& frame : m_drawn)
        united = united.united(frame);
    // QRect::right() is x + width - 1, hence the + 1: a single child at (10, 10) of 100 x 40 gives
    // a margin of 10 and a block of 120 x 60.
    return united.isNull() ? united : QRect(0, 0, united.right() + 1 + m_margin, united.bottom() + 1 + m_margin);
}

void FixedComposition::layout(const QSize& viewSize)
{
    const QSize size = block().size();
    m_offset = QPoint((viewSize.width() - size.width()) / 2, (viewSize.height() - size.height()) / 2);
    for (auto it = m_drawn.constBegin(); it != m_drawn.constEnd(); ++it) {
        // Null once the child has been deleted; the raw key is only looked up, never followed.
        if (QWidget* child = m_children.value(it.key()))
            child->move(it.value().topLeft() + m_offset);
    }
}

}  // namespace platform
