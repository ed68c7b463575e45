#pragma once

#include <QHash>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// The children of a view drawn at fixed places for one screen size (a menu of a few
// buttons), kept together as one block that is centred in the view whatever its
// size: a larger window shows the block in its middle, not at its top left.
// A screen moves a child with moveChild (its place as drawn); layout() puts every
// child at that place shifted by the centring offset.
class FixedComposition {
public:
    // Records every direct child's place as the interface file has it, and the
    // block's margin: the smallest distance of a child from the left edge, which is
    // kept around the block on every side.
    void capture(QWidget* view);
    void moveChild(QWidget* child, const QPoint& drawnAt);
    QPoint drawnPlace(QWidget* child) const { return m_drawn.value(child).topLeft(); }
    // The block: the children's drawn frames with the margin around them.
    QRect block() const;
    // Centres the block in the view; where the view is smaller than the block, the
    // block's top left stays as close to the view's as centring allows.
    void layout(const QSize& viewSize);
    QPoint offset() const { return m_offset; }

private:
    QHash<QWidget*, QPointer<QWidget>> m_children;
    QHash<QWidget*, QRect> m_drawn;
    int m_margin = 0;
    QPoint m_offset;
};

}  // namespace platform
