// The desktop keyboard on a real window: Tab through the main menu, Space and Return
// press, Escape and Alt+Left go back, the root stays.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QSet>
#include <QTest>

#include "app/MorvikMainViewController.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "settings/MorvikSettingsViewController.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"

namespace {

class Keyboard : public ::testing::Test {
protected:
    Keyboard() : menu(new MorvikMainViewController()), navigation(menu)
    {
        menu->setApp(nullptr);
        menu->setRandomSource([] { return 0u; });  // no rating prompt over the menu
        navigation.setNavigationBarHidden(true, false);
        window.setRootViewController(&navigation);
        window.show();
        window.activateWindow();
        // The platform activates the window in its own time; focus needs it.
        EXPECT_TRUE(testing_support::waitUntil([this] { return window.isActiveWindow(); }));
        settle();
    }
    ~Keyboard() override { window.setRootViewController(nullptr); }

    void settle()
    {
        clock.advance(1.0);
        QCoreApplication::processEvents();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWidget* target = QApplication::focusWidget() ? QApplication::focusWidget() : &window;
        QTest::keyClick(target, k, modifiers);
        settle();
    }

    platform::ManualClock clock;
    platform::Window window;
    MorvikMainViewController* menu;  // the navigation controller's
    platform::NavigationController navigation;
};

TEST_F(Keyboard, TabReachesEveryButtonOfTheMainMenu)
{
    QSet<QString> reached;
    for (int i = 0; i < 12; ++i) {
        key(Qt::Key_Tab);
        if (auto* button = qobject_cast<QAbstractButton*>(QApplication::focusWidget()))
            reached.insert(button->objectName());
    }
    EXPECT_EQ(reached, (QSet<QString>{"captureButton", "galleryButton", "settingsButton", "tutorialButton"}));
}

TEST_F(Keyboard, SpaceOrReturnPressTheFocusedButtonAndEscapeOrAltLeftGoBack)
{
    struct Case {
        Qt::Key press;
        Qt::Key back;
        Qt::KeyboardModifiers backModifiers;
    };
    const Case cases[] = {
        {Qt::Key_Return, Qt::Key_Escape, Qt::NoModifier},
        {Qt::Key_Space, Qt::Key_Left, Qt::AltModifier},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.press));
        auto* settingsButton = menu->outlet<QAbstractButton>("settingsButton");
        settingsButton->setFocus(Qt::TabFocusReason);
        QTest::keyClick(settingsButton, c.press);
        settle();
        ASSERT_NE(qobject_cast<MorvikSettingsViewController*>(navigation.topViewController()), nullptr);
        key(c.back, c.backModifiers);
        EXPECT_EQ(navigation.topViewController(), menu);
    }
    // On the root screen there is nowhere to go back to.
    key(Qt::Key_Escape);
    EXPECT_EQ(navigation.viewControllers().size(), 1);
}

}  // namespace
