#pragma once

#include <QApplication>
#include <QTest>
#include <QWidget>
#include <functional>

namespace testing_support {

// A key as the user presses it: to the focused widget, or to `window` when none has
// the focus; `settle` then lets what the key started run.
inline void pressKey(QWidget* window, Qt::Key key, Qt::KeyboardModifiers modifiers,
                     const std::function<void()>& settle)
{
    QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : window;
    QTest::keyClick(target, key, modifiers);
    settle();
}

// Tab until `reached` holds for the focused widget; false after `limit` presses.
inline bool tabUntil(QWidget* window, const std::function<bool(QWidget*)>& reached,
                     const std::function<void()>& settle, int limit = 60)
{
    for (int i = 0; i < limit; ++i) {
        pressKey(window, Qt::Key_Tab, Qt::NoModifier, settle);
        if (QWidget* focused = QApplication::focusWidget(); focused && reached(focused))
            return true;
    }
    return false;
}

}  // namespace testing_support
