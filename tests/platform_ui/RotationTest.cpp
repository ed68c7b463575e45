// Orientation from the window's shape, and the rotation of the root screen when the
// window turns between portrait and landscape.
#include <gtest/gtest.h>

#include "support/QtPrinters.h"
#include "RecordingScreen.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

using platform::InterfaceOrientation;
using platform::NavigationController;
using platform::Window;
using ui_test::RecordingScreen;

TEST(Orientation, ComesFromTheWindowShape)
{
    struct Case {
        QSize size;
        InterfaceOrientation orientation;
    };
    // A square window counts as landscape: portrait needs a height greater than the width.
    const Case cases[] = {
        {{360, 640}, InterfaceOrientation::Portrait},
        {{640, 360}, InterfaceOrientation::LandscapeRight},
        {{500, 500}, InterfaceOrientation::LandscapeRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size.width());
        EXPECT_EQ(platform::orientationForSize(c.size), c.orientation);
    }
    // The two orientations that the table above does not produce.
    EXPECT_TRUE(platform::isPortrait(InterfaceOrientation::PortraitUpsideDown));
    EXPECT_FALSE(platform::isPortrait(InterfaceOrientation::LandscapeLeft));
}

// The three callbacks of one rotation, as the recording screen writes them.
QStringList rotation(const QString& screen, InterfaceOrientation from, InterfaceOrientation to)
{
    // While willRotate runs the screen still has the old orientation; from willAnimateRotation on
    // it has the new one. In the second text %2 stands twice, and one arg() fills both places. The
    // 0.3 is the duration passed to the callbacks.
    return {QStringLiteral("%1.willRotate %2 0.3 (now %3)").arg(screen).arg(int(to)).arg(int(from)),
            QStringLiteral("%1.willAnimateRotation %2 0.3 (now %2)").arg(screen).arg(int(to)),
            QStringLiteral("%1.didRotate from %2 (now %3)").arg(screen).arg(int(from)).arg(int(to))};
}

constexpr InterfaceOrientation portrait = InterfaceOrientation::Portrait;
// The landscape that orientationForSize gives for a wide window.
constexpr InterfaceOrientation landscape = InterfaceOrientation::LandscapeRight;

class RotationTest : public ::testing::Test {
protected:
    // The first showing makes the root screen load and appear, so the list is cleared last and the
    // tests see only what they cause.
    RotationTest()
    {
        navigation.setNavigationBarHidden(true, false);  // as the app has it
        window.setRootViewController(&navigation);
        window.show();
        calls.clear();
    }

    // Wider than high, so the shape asks for landscape.
    void turnToLandscape() { window.resize(800, 480); }

    // Declared first so that it outlives the screens writing into it.
    QStringList calls;
    RecordingScreen* home = new RecordingScreen(QStringLiteral("a"), &calls);
    NavigationController navigation{home};
    Window window;
};

TEST_F(RotationTest, TheWindowStartsInPortrait)
{
    EXPECT_EQ(window.size(), Window::defaultSize);
    EXPECT_EQ(window.interfaceOrientation(), portrait);
}

TEST_F(RotationTest, ATurnOfTheWindowRotatesTheTopScreenIfItAgrees)
{
    struct Case {
        bool agrees;
        QStringList calls;
        InterfaceOrientation after;
    };
    const Case cases[] = {
        {true, rotation(QStringLiteral("a"), portrait, landscape), landscape},
        {false, {}, portrait},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.agrees);
        // Undoes the turn of the row before. Any callbacks this causes are cleared below, before
        // the turn under test.
        window.resize(Window::defaultSize);
        home->setInterfaceOrientation(portrait);
        home->allowsLandscape = c.agrees;
        calls.clear();

        turnToLandscape();

        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(home->interfaceOrientation(), c.after);
        // When the screen refuses, the window reports portrait too, although it is now 800 wide
        // and 480 high: its orientation follows the screen's consent and not the bare shape.
        EXPECT_EQ(window.interfaceOrientation(), c.after);
        EXPECT_EQ(home->view()->size(), window.size());  // sized to the window either way
    }
}

TEST_F(RotationTest, AResizeThatKeepsTheShapeDoesNotRotate)
{
    // Still higher than wide, so the size changes but the orientation does not.
    window.resize(400, 700);
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(RotationTest, ScreensBelowTheTopFollowWithoutCallbacks)
{
    auto* top = new RecordingScreen(QStringLiteral("b"), &calls);
    navigation.pushViewController(top, false);
    calls.clear();

    turnToLandscape();

    EXPECT_EQ(calls, rotation(QStringLiteral("b"), portrait, landscape));
    // The covered screen has taken on the new orientation although no entry of "a" is in the list,
    // so it is right when it comes back.
    EXPECT_EQ(home->interfaceOrientation(), landscape);
}

TEST_F(RotationTest, ComingBackToAScreenThatAgreesTurnsItToTheWindow)
{
    auto* portraitOnly = new RecordingScreen(QStringLiteral("b"), &calls);
    portraitOnly->allowsLandscape = false;
    navigation.pushViewController(portraitOnly, false);
    turnToLandscape();
    // The window is already wide, but the screen on top refuses landscape, so the orientation
    // stays behind the shape.
    EXPECT_EQ(window.interfaceOrientation(), portrait);
    calls.clear();

    navigation.popViewControllerAnimated(false);

    // The screen that comes back first completes its appearance and only then gets the rotation
    // that the refusing screen had held up.
    EXPECT_EQ(calls, QStringList({"b.viewWillDisappear", "a.viewWillAppear", "b.viewDidDisappear", "a.viewDidAppear"})
                         + rotation(QStringLiteral("a"), portrait, landscape));
    EXPECT_EQ(window.interfaceOrientation(), landscape);
}

TEST_F(RotationTest, ANewRootTakesTheWindowShapeWithoutCallbacks)
{
    turnToLandscape();
    QStringList otherCalls;
    RecordingScreen other(QStringLiteral("o"), &otherCalls);

    window.setRootViewController(&other);

    // The new root is landscape from the start, and the list below holds no rotation entries.
    EXPECT_EQ(other.interfaceOrientation(), landscape);
    EXPECT_EQ(otherCalls, (QStringList{"o.viewDidLoad", "o.viewWillAppear", "o.viewDidAppear"}));
    // The screen is a local and the window a fixture member that lives longer, so the window has
    // to let go of it before it is destroyed.
    window.setRootViewController(nullptr);
}

}  // namespace
