#pragma once

#include <QList>

class QWidget;

// Layout pieces the project screen's tabs share.
namespace MorvikTabLayout {

// One piece of a line of text pieces: placed `gap` pixels after the piece before it.
struct Piece {
    QWidget* widget = nullptr;
    int gap = 0;
    bool fitToText = true;  // a label sized to its text before it is placed
    bool keepWithNext = false;  // starts a new line with the next piece rather than alone
};

// Places the pieces one after the other from (left, top); a piece that would pass
// `right` starts again at `left` below the pieces before it, so long texts and large
// fonts never overlap or leave the tab. Missing pieces are skipped. Gives the y under
// the last line.
int placeLine(const QList<Piece>& pieces, int left, int top, int right);

}  // namespace MorvikTabLayout
