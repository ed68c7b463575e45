/*
 * Works out where a panel's children go at a given width, and how tall the content then is. The
 * children's rectangles are copied once, by the first call that needs them, and each later pass
 * starts from that copy, so repeated layouts do not drift. Content with a QLayout is only measured
 * here, not placed.
 */
#include "platform/ui/PanelContentLayout.h"

#include <QLabel>
#include <QLayout>
#include <algorithm>
#include <cmath>

namespace platform {
namespace {

// Tests isHidden() rather than isVisible(), so labels count even before the panel is on screen.
QLabel* textLabel(QWidget* widget)
{
    auto* label = qobject_cast<QLabel*>(widget);
    return label && !label->isHidden() && !label->text().isEmpty() ? label : nullptr;
}

}  // namespace

PanelContentLayout::PanelContentLayout(QWidget* content) : m_content(content) {}

QSize PanelContentLayout::drawnSize()
{
    takeDrawing();
    return m_drawnSize;
}

int PanelContentLayout::widthWanted()
{
    takeDrawing();
    int wanted = 0;
    for (const Child& child : std::as_const(m_children)) {
        if (QLabel* label = textLabel(child.widget); label && !child.wraps)
            wanted = std::max(wanted, label->sizeHint().width() - child.drawn.width());
    }
    return wanted;
}

int PanelContentLayout::layOut(int width)
{
    QWidget* content = m_content;
    if (!content)
        return 0;
    if (QLayout* layout = content->layout()) {
        const int wanted = layout->hasHeightForWidth() ? layout->totalHeightForWidth(width)
                                                       : layout->totalSizeHint().height();
        // The layout's minimum height is a floor, whichever way the wanted height was found.
        return std::max(wanted, layout->totalMinimumSize().height());
    }
    takeDrawing();
    QList<const Child*> byTop;
    for (const Child& child : std::as_const(m_children))
        byTop.append(&child);
    // Sorting by drawn top places whatever lies above a child before it, so its growth is known by
    // then.
    std::stable_sort(byTop.begin(), byTop.end(),
                     [](const Child* a, const Child* b) { return a->drawn.top() < b->drawn.top(); });

    struct Placed {
        const Child* child;
        int moved;   // down, by what grew above it
        int growth;  // its own
    };
    QList<Placed> placed;
    int height = m_drawnSize.height();
    for (const Child* child : std::as_const(byTop)) {
        int moved = 0;
        for (const Placed& above : std::as_const(placed)) {
            // Only children drawn wholly above push this one; neighbours beside it do not. The
            // largest push wins because each already includes what came from higher up: if A grows
            // 10 and B below it grows 5, C below both moves 15, not 25.
            if (above.child->drawn.bottom() < child->drawn.top())
                moved = std::max(moved, above.moved + above.growth);
        }
        QRect frame = across(child->drawn, width).translated(0, moved);
        int growth = 0;
        if (QLabel* label = textLabel(child->widget)) {
            label->setWordWrap(child->wraps || label->sizeHint().width() > frame.width());
            const int needed = label->wordWrap() ? label->heightForWidth(frame.width()) : label->sizeHint().height();
            // A label never shrinks below its drawn height, even when its text needs less.
            growth = std::max(0, needed - frame.height());
            frame.setHeight(frame.height() + growth);
        }
        if (QWidget* widget = child->widget)
            widget->setGeometry(frame);
        placed.append({child, moved, growth});
        // Each child keeps the room it had below it.
        const int below = std::max(0, m_drawnSize.height() - child->drawn.bottom() - 1);
        // With a drawn height of 100, a child ending at row 79 has 20 below it; moved down by 15,
        // it makes the height 94 + 1 + 20 = 115.
        height = std::max(height, frame.bottom() + 1 + below);
    }
    return height;
}

void PanelContentLayout::takeDrawing()
{
    QWidget* content = m_content;
    if (m_taken || !content)
        return;
    // Children added after this are not placed. One deleted later leaves a null widget, but its
    // drawn rectangle still counts towards the height.
    m_taken = true;
    m_drawnSize = content->size();
    for (QWidget* child : content->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const auto* label = qobject_cast<const QLabel*>(child);
        m_children.append({child, child->geometry(), label && label->wordWrap()});
    }
}

QRect PanelContentLayout::across(const QRect& drawn, int width) const
{
    const int drawnWidth = m_drawnSize.width();
    if (width == drawnWidth || drawnWidth <= 0)
        return drawn;
    // Drawn 400 wide and laid out at 300, a child at x 50 and 300 wide becomes 200 wide, with 50
    // free on both sides. One at x 160 and 80 wide has its centre go from 200 to 150, so it stands
    // at x 110.
    if (2 * drawn.width() > drawnWidth)
        return QRect(drawn.x(), drawn.y(), std::max(0, drawn.width() + width - drawnWidth), drawn.height());
    const double centre = (drawn.x() + drawn.width() / 2.0) * width / drawnWidth;
    return QRect(int(std::lround(centre - drawn.width() / 2.0)), drawn.y(), drawn.width(), drawn.height());
}

}  // namespace platform
