#pragma once

#include <QObject>
#include <QPointer>

class QKeyEvent;
class QWidget;

namespace platform {

class FocusRing;

// The desktop keyboard of every screen and panel, as one application-wide filter
// (the Window installs it):
// - Return and Enter press the focused button; with none focused, the topmost modal
//   panel's default button (so Return in a panel's field is its Done or Set).
// - Escape and Alt+Left press the topmost modal panel's cancel button; with no panel
//   up, they first close what the window's top screen has open (a menu, a sheet, the
//   edit of a text field: ViewController::closeWhatIsOpen), and only then take it
//   back by its own back steps (ViewController::goBack).
// - Tab and Shift+Tab stay among the controls of the topmost modal panel while one
//   is up; elsewhere Qt's focus chain moves. Space presses a focused button (Qt).
// - The focused control shows a ring while the keyboard is in use, since the
//   interface files' looks draw no focus of their own.
// A panel's delegate hears the same button codes as for a click: the keys click.
class KeyboardNavigation : public QObject {
    Q_OBJECT
public:
    static void install();
    // Space, Return or Enter without a modifier: what presses a focused control that
    // is not a button (an effect, a menu item, a list header).
    static bool isPressKey(const QKeyEvent* event);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    KeyboardNavigation();
    bool keyPressed(QWidget* receiver, QKeyEvent* event);
    bool focusWithinPanel(QWidget* content, bool forward);
    void focusChanged(QWidget* now);

    FocusRing* m_ring;  // a child
    bool m_keyboardInUse = false;
};

}  // namespace platform
