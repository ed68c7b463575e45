#pragma once

#include <QList>
#include <QSize>
#include <QStringList>

class QWidget;

// What every screen must hold at every window size: each shown control inside the
// window (across, at least, for one in a scroll area, which can be scrolled to),
// whole (no parent cuts it off, and a label's or a button's text fits it with its
// font, wrapped as it is shown) and no two controls over each other. A screen's test opens the screen in a window of
// each size of windowSizes() and expects layoutFaults() to be empty.
namespace testing_support {

// The smallest phone screen in both shapes, the default, two tablets and a desktop.
const QList<QSize>& windowSizes();

// Controls: buttons, fields, sliders, steppers, and labels that show a text or a
// picture; shown, not drawn fully transparent, and inside `root` (the whole window
// when null; a modal panel's content to check only what is above the backdrop).
// One line per fault, naming the controls by object name.
QStringList layoutFaults(const QWidget& window, const QWidget* root = nullptr);

}  // namespace testing_support
