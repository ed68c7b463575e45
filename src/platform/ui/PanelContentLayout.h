#pragma once

#include <QList>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QWidget>

namespace platform {

// Lays a panel's content out at a given width, always from the geometry it was drawn
// with (its interface file's, or what its Qt layout asks for), so that a panel narrowed
// by a small window grows back when the window does.
//
// Drawn content (no Qt layout): a wide child (more than half the drawn width) keeps
// its margins and takes the change of width; a narrow one keeps its size and its
// centre moves in proportion. A word-wrapping label is made as tall as its text needs
// at its width, and whatever lies below it moves down by as much. A label that does
// not wrap but whose text is wider than it wraps when it cannot be widened.
// Content with a Qt layout gets the height its layout needs at that width.
//
// The drawn geometry is taken at the first layout, so what owners set before it (a
// fitted font, a button sized to its title, a shorter panel) is part of the drawing.
class PanelContentLayout {
public:
    explicit PanelContentLayout(QWidget* content);

    // The drawn size of the content.
    QSize drawnSize();
    // How much wider than drawn the content would like to be for its texts not to
    // wrap (toasts grow to their texts); 0 when they fit.
    int widthWanted();
    // Places the children for `width` and returns the height the content needs there.
    int layOut(int width);

private:
    struct Child {
        QPointer<QWidget> widget;
        QRect drawn;
        bool wraps;  // the label's own word wrap, as drawn
    };

    void takeDrawing();
    QRect across(const QRect& drawn, int width) const;

    QPointer<QWidget> m_content;
    bool m_taken = false;
    QSize m_drawnSize;
    QList<Child> m_children;
};

}  // namespace platform
