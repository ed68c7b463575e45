#pragma once

class QWidget;

namespace platform {

// The edit of a text field, from the moment it takes the focus, so that Escape can
// cancel it. KeyboardNavigation reports every focus change here. Main thread.
namespace FieldEdit {

void focusChanged(QWidget* now);
// Cancels the edit of the focused text field inside `within`: the field gets back the
// text it had when it took the focus, and loses the focus. False when no field inside
// `within` has the focus.
bool cancel(const QWidget* within);

}  // namespace FieldEdit
}  // namespace platform
