#pragma once

#include <QString>

class QWidget;

// The look shared by every panel of the app (alerts, progress panels, toasts, the
// capture panels): the style sheet "style/Panels.qss", read once.
namespace MorvikPanelStyle {

// The sheet's text; empty (logged once) when the bundle has none.
QString sheet();
// Gives a panel (and so all its children) the shared sheet.
void apply(QWidget* panel);

}  // namespace MorvikPanelStyle
