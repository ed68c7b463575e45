// The main menu: the rating lottery on each appearance, the layout by orientation,
// what each button opens, and the tutorial movie's hold on the display.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>

#include "app/MorvikMainViewController.h"
#include "capture/MorvikCaptureViewController.h"
#include "gallery/MorvikGalleryViewController.h"
#include "platform/camera/CameraSystem.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/device/IdleTimer.h"
#include "platform/dispatch/Clock.h"
#include "platform/media/FullScreenMoviePlayer.h"
#include "platform/ui/NavigationController.h"
#include "settings/MorvikSettingsViewController.h"
#include "support/QtPrinters.h"
#include "widgets/MorvikWidgetAlert.h"

namespace {

using platform::InterfaceOrientation;

// Drives a menu that sits in no window and no navigation controller, so the tests make its
// appearances by hand and move time with the manual clock. The clock is declared before the menu
// and therefore outlives it.
class MainMenuTest : public ::testing::Test {
protected:
    MainMenuTest()
    {
        // The stored answer outlives a single test and has a say in whether the prompt comes, so
        // every test starts without one.
        platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("userrate"));
        menu.setApp(nullptr);
    }

    void appear()
    {
        menu.beginAppearanceTransition(true, false);
        menu.endAppearanceTransition();
    }
    void disappear()
    {
        menu.beginAppearanceTransition(false, false);
        menu.endAppearanceTransition();
    }
    // The search goes through the whole view tree, and alerts of earlier appearances count as well
    // until they are deleted.
    int rateAlertsShown() { return int(menu.view()->findChildren<MorvikWidgetAlert*>().size()); }

    platform::ManualClock clock;
    MorvikMainViewController menu;
};

// A draw wins when it leaves 5 on division by 15: 5, 20 and 1500005 do, while 21 leaves 6 and
// loses although it is 5 modulo 16. A winning draw is still ignored at launch and when the stored
// answer is 14; the stored answer 3 does not stop it.
TEST_F(MainMenuTest, TheRatingPromptComesOnAWinningReturnOnly)
{
    struct Case {
        const char* name;
        bool launch;
        int userrate;  // 0: absent
        std::uint32_t draw;
        bool shown;
    };
    const Case cases[] = {
        {"a winning return", false, 0, 5, true},
        {"a large winning draw", false, 0, 15u * 100000u + 5u, true},
        {"a losing return", false, 0, 4, false},
        {"a losing return that is 5 mod 16", false, 0, 21, false},
        {"a winning draw at launch", true, 0, 5, false},
        {"a winning draw after Rate Now", false, 14, 5, false},
        {"another stored answer", false, 3, 20, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.userrate)
            platform::UserDefaults::standard().setInteger(c.userrate, QStringLiteral("userrate"));
        else
            platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("userrate"));
        menu.setRandomSource([draw = c.draw] { return draw; });
        menu.setJustEntered(c.launch);
        appear();
        // The appearance uses the launch flag up, whichever way the draw went, so the next one
        // counts as a return.
        EXPECT_FALSE(menu.justEntered());
        // The two advances end 0.01 s before and 0.01 s after the delay, which pins the moment of
        // the prompt from both sides.
        clock.advance(MorvikMainViewController::rateAlertDelay - 0.01);
        EXPECT_EQ(rateAlertsShown(), 0);
        clock.advance(0.02);
        EXPECT_EQ(rateAlertsShown(), c.shown ? 1 : 0);
        disappear();
        // Deleted at once, so the next case counts from zero.
        qDeleteAll(menu.view()->findChildren<MorvikWidgetAlert*>());
    }
}

// No random source is set, so the menu's own draw is tested. 3000 returns at one in 15 give about
// 200 prompts, and the bounds are 100 and 400. The standard deviation is near 14, so chance alone
// practically never crosses them.
TEST_F(MainMenuTest, TheSystemDrawGivesAboutOneReturnInFifteen)
{
    menu.setJustEntered(false);
    constexpr int returns = 3000;
    for (int i = 0; i < returns; ++i) {
        appear();
        disappear();
    }
    // The clock stood still during the loop, so all the prompts fall due in this one second. They
    // come although the menu has disappeared since, and they add up because nothing deletes them.
    clock.advance(1.0);
    const int shown = rateAlertsShown();
    EXPECT_GT(shown, returns / 15 / 2);
    EXPECT_LT(shown, returns / 15 * 2);
}

// Of the portrait sizes only 320 by 568 puts the tutorial button at 390. The taller 360 by 640
// gets 300 like the 480 one, so greater height alone does not move the button down. Both landscape
// sizes share one layout.
TEST_F(MainMenuTest, LaysOutTheTutorialButtonAndTheLineByOrientation)
{
    struct Case {
        QSize window;
        InterfaceOrientation orientation;
        int tutorialY;
        QPoint mobileOrigin;
    };
    const Case cases[] = {
        {{320, 568}, InterfaceOrientation::Portrait, 390, {184, 137}},
        {{320, 480}, InterfaceOrientation::Portrait, 300, {184, 137}},
        {{360, 640}, InterfaceOrientation::Portrait, 300, {184, 137}},
        {{568, 320}, InterfaceOrientation::LandscapeLeft, 140, {167, 75}},
        {{480, 320}, InterfaceOrientation::LandscapeRight, 140, {167, 75}},
    };
    auto* tutorial = menu.outlet<QAbstractButton>("tutorialButton");
    auto* mobile = menu.outlet<QLabel>("mobileLabel");
    ASSERT_TRUE(tutorial && mobile);
    // Read once before any rotation, since the layout may change the button's height on the screen
    // but not its x.
    const int tutorialX = tutorial->x();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tutorialY);
        // The new size has to be in place before the rotation call, because the portrait layout
        // depends on it.
        menu.view()->resize(c.window);
        menu.willRotateToInterfaceOrientation(c.orientation, 0.0);
        EXPECT_EQ(tutorial->pos(), QPoint(tutorialX, c.tutorialY));
        EXPECT_EQ(mobile->pos(), c.mobileOrigin);
    }
    EXPECT_FALSE(menu.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::PortraitUpsideDown));
    EXPECT_TRUE(menu.shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft));
}

TEST_F(MainMenuTest, ShowsItsTextsAndVersion)
{
    appear();
    EXPECT_EQ(menu.outlet<QLabel>("mobileLabel")->text(), QStringLiteral("mobile timelapse"));
    EXPECT_TRUE(menu.outlet<QLabel>("visitLabel")->text().startsWith(QStringLiteral("Visit us at ")));
    EXPECT_FALSE(menu.outlet<QLabel>("versionLabel")->text().isEmpty());
}

// Puts the menu under a navigation controller, so that a pressed button has somewhere to push its
// screen. The synthetic cameras let the capture screen open on a machine without a camera.
class MainMenuButtonsTest : public ::testing::Test {
protected:
    MainMenuButtonsTest() : menu(new MorvikMainViewController()), navigation(menu)
    {
        platform::camera::CameraSystem::useSyntheticCameras();
        menu->setApp(nullptr);
        navigation.view()->resize(360, 640);
    }

    // The second on the clock gives the push time to end before the test looks at the top screen.
    void press(const char* button)
    {
        QTest::mouseClick(menu->outlet<QAbstractButton>(button), Qt::LeftButton);
        clock.advance(1.0);
    }

    platform::ManualClock clock;
    MorvikMainViewController* menu;  // the navigation controller's
    // Declared last, because its constructor needs the menu, and so destroyed first, while the
    // clock still exists.
    platform::NavigationController navigation;
};

TEST_F(MainMenuButtonsTest, EachButtonOpensItsScreen)
{
    press("captureButton");
    EXPECT_NE(qobject_cast<MorvikCaptureViewController*>(navigation.topViewController()), nullptr);
    navigation.popViewControllerAnimated(false);
    clock.advance(1.0);

    press("settingsButton");
    EXPECT_NE(qobject_cast<MorvikSettingsViewController*>(navigation.topViewController()), nullptr);
    navigation.popViewControllerAnimated(false);
    clock.advance(1.0);

    press("galleryButton");
    EXPECT_NE(qobject_cast<MorvikGalleryViewController*>(navigation.topViewController()), nullptr);
    navigation.popViewControllerAnimated(false);
    clock.advance(1.0);

    // An unknown code does nothing.
    menu->menuItemPressed(3);
    // Comparing the whole stack also shows that the three visits before left no screen behind.
    EXPECT_EQ(navigation.viewControllers(), QList<platform::ViewController*>({menu}));
}

TEST_F(MainMenuButtonsTest, TheTutorialMovieKeepsTheDisplayAwakeWhileItPlays)
{
    // The idle timer is shared by the process, so an earlier test could have left it disabled.
    platform::IdleTimer::shared().setDisabled(false);
    // The movie opens in a window of its own that the menu does not hand out. It is found as the
    // visible top-level widget that was not there before the press.
    const QWidgetList before = QApplication::topLevelWidgets();
    press("tutorialButton");
    EXPECT_TRUE(platform::IdleTimer::shared().isDisabled());
    QWidget* player = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (!before.contains(w) && w->isVisible())
            player = w;
    ASSERT_NE(player, nullptr);
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(player, &escape);
    QCoreApplication::processEvents();
    EXPECT_FALSE(platform::IdleTimer::shared().isDisabled());
}

}  // namespace
