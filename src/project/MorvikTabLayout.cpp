/*
 * Flows widgets from left to right and wraps them at the right edge, keeping the end of the last
 * piece, the top of the current line and the lowest edge so far, where the next line starts.
 */
#include "project/MorvikTabLayout.h"

#include <QLabel>
#include <QWidget>
#include <algorithm>


namespace MorvikTabLayout {

int placeLine(const QList<Piece>& pieces, int left, int top, int right)
{
    int x = left;
    int lineTop = top;
    int lineBottom = top;
    bool first = true;
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const Piece& piece = pieces.at(i);
        QWidget* widget = piece.widget;
        if (!widget)
            continue;
        if (piece.fitToText) {
            if (auto* label = qobject_cast<QLabel*>(widget)) {
                label->setWordWrap(false);
                label->adjustSize();
            }
        }
        int width = widget->width();
        int start = first ? x : x + piece.gap;
        int needed = width;
        // A 60 wide label kept with an 84 wide field at gap 8 needs 152, so both wrap when only
        // the label would fit. A following label that fits its text is measured by its size hint,
        // as it has not been resized yet.
        if (const QWidget* next = piece.keepWithNext && i + 1 < pieces.size() ? pieces.at(i + 1).widget : nullptr)
            needed += pieces.at(i + 1).gap + (pieces.at(i + 1).fitToText ? next->sizeHint().width() : next->width());
        if (!first && start + needed > right) {
            lineTop = lineBottom;
            start = left;
        }
        // A piece wider than the whole line wraps its words within it.
        if (start + width > right) {
            // Zero when the line has no room at all.
            width = std::max(0, right - start);
            if (auto* label = qobject_cast<QLabel*>(widget); label && piece.fitToText) {
                label->setWordWrap(true);
                widget->resize(width, label->heightForWidth(width));
            } else {
                widget->resize(width, widget->height());
            }
        }
        widget->move(start, lineTop);
        x = start + widget->width();
        lineBottom = std::max(lineBottom, lineTop + widget->height());
        first = false;
    }
    return lineBottom;
}

}  // namespace MorvikTabLayout
