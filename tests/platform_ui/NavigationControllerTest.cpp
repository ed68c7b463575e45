// The navigation controller in a shown window: the order of the appearance callbacks
// on push and pop, the slide, the deletion of popped screens and the first showing.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPointer>

#include "support/QtPrinters.h"
#include "RecordingScreen.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace {

using platform::NavigationController;
using platform::ViewController;
using platform::Window;
using ui_test::RecordingScreen;

// Gives the same ending that RecordingScreen adds to a callback's name, so expected lists can be
// built for both kinds of change.
QString suffix(bool animated)
{
    return animated ? QStringLiteral(" animated") : QString();
}

void deletePoppedScreens()
{
    // Popped screens are deleted through a deferred event, and no event loop runs here to handle
    // it. The null receiver covers the pending deletions of all objects.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class NavigationTest : public ::testing::Test {
protected:
    // Showing the window already loads the root screen and lets it appear, so the list is cleared
    // last and each test starts with an empty one.
    NavigationTest()
    {
        QObject::connect(navigation.get(), &NavigationController::didShowViewController,
                         [this](ViewController* vc) { calls.append(QStringLiteral("shown ") + vc->objectName()); });
        window.setRootViewController(navigation.get());
        window.show();
        calls.clear();
    }

    // The new screen has no owner until it is pushed; from then on the navigation deletes it once
    // it is popped.
    RecordingScreen* newScreen(const char* name) { return new RecordingScreen(QString::fromLatin1(name), &calls); }
    // Runs the rest of a running slide.
    void finishSlide() { clock.advance(NavigationController::slideDuration); }

    platform::ManualClock clock;
    // Declared before the screens' owner, so the list is still there while the screens that write
    // into it are destroyed.
    QStringList calls;
    RecordingScreen* root = new RecordingScreen(QStringLiteral("a"), &calls);
    Window window;
    // Held by a pointer so that a test can destroy the navigation early, while the window still
    // stands.
    std::unique_ptr<NavigationController> navigation = std::make_unique<NavigationController>(root);
};

TEST_F(NavigationTest, TheFirstScreenAppearsWhenTheWindowFirstShows)
{
    QStringList firstCalls;
    auto* first = new RecordingScreen(QStringLiteral("m"), &firstCalls);
    NavigationController nav(first);
    QObject::connect(&nav, &NavigationController::didShowViewController,
                     [&](ViewController*) { firstCalls.append(QStringLiteral("shown")); });
    Window other;
    other.setRootViewController(&nav);
    // With the window still hidden, a push loads the new screen's view but gives no appearance
    // callbacks, and neither does the pop.
    nav.pushViewController(new RecordingScreen(QStringLiteral("n"), &firstCalls), false);
    nav.popViewControllerAnimated(false);
    EXPECT_EQ(firstCalls, (QStringList{"m.viewDidLoad", "n.viewDidLoad"}));  // hidden: nothing appears yet

    firstCalls.clear();
    other.show();
    // Hiding and showing again must add nothing: the expected list holds a single appearance.
    other.hide();
    other.show();
    EXPECT_EQ(firstCalls, (QStringList{"m.viewWillAppear", "m.viewDidAppear", "shown"}));
}

TEST_F(NavigationTest, PushAndPopCallBackInThePlatformsOrder)
{
    // Each round ends with the root alone on the stack, so the animated round starts just as the
    // plain one did.
    for (bool animated : {false, true}) {
        SCOPED_TRACE(animated);
        const QString a = suffix(animated);
        calls.clear();
        QPointer<RecordingScreen> b = newScreen("b");

        navigation->pushViewController(b, animated);
        // The callbacks fall into two halves. A plain push runs both before it returns; an
        // animated one stops after the first until the slide's time has passed.
        const QStringList pushBegin{"b.viewDidLoad", "a.viewWillDisappear" + a, "b.viewWillAppear" + a};
        const QStringList pushEnd{"a.viewDidDisappear" + a, "b.viewDidAppear" + a, "shown b"};
        if (animated) {
            EXPECT_EQ(calls, pushBegin);
            EXPECT_TRUE(navigation->isTransitioning());
            finishSlide();
        }
        EXPECT_EQ(calls, pushBegin + pushEnd);
        EXPECT_EQ(navigation->topViewController(), b);

        calls.clear();
        // The popped screen is returned at once, even when its slide is still running.
        EXPECT_EQ(navigation->popViewControllerAnimated(animated), b);
        const QStringList popBegin{"b.viewWillDisappear" + a, "a.viewWillAppear" + a};
        const QStringList popEnd{"b.viewDidDisappear" + a, "a.viewDidAppear" + a, "shown a"};
        if (animated) {
            EXPECT_EQ(calls, popBegin);
            finishSlide();
        }
        EXPECT_EQ(calls, popBegin + popEnd);
        EXPECT_EQ(navigation->viewControllers(), QList<ViewController*>{root});

        ASSERT_FALSE(b.isNull());  // deleted later, not under the caller's feet
        // A popped screen no longer knows its navigation, although it still exists until the
        // deferred deletion.
        EXPECT_EQ(b->navigationController(), nullptr);
        deletePoppedScreens();
        EXPECT_TRUE(b.isNull());
    }
}

TEST_F(NavigationTest, TheSlideMovesBothScreensAcross)
{
    RecordingScreen* b = newScreen("b");
    navigation->pushViewController(b, true);
    const int width = root->view()->width();
    ASSERT_GT(width, 0);

    // Half of the time has passed, but the checks only ask for a place strictly between the edges,
    // so they do not depend on how the slide is paced.
    clock.advance(NavigationController::slideDuration / 2);
    const int newX = b->view()->x();
    const int oldX = root->view()->x();
    EXPECT_GT(newX, 0);
    EXPECT_LT(newX, width);
    // The old screen's right edge meets the new screen's left edge: at a width of 360, a new
    // screen at 180 puts the old one at -180.
    EXPECT_EQ(oldX, newX - width);  // side by side
    EXPECT_TRUE(root->view()->isVisible());

    finishSlide();
    // Once the slide is over the new screen fills the container, and the covered one is hidden,
    // not merely moved out of sight.
    EXPECT_EQ(b->view()->geometry(), root->view()->parentWidget()->rect());
    EXPECT_FALSE(root->view()->isVisible());
}

TEST_F(NavigationTest, APushDuringASlideEndsTheRunningOneFirst)
{
    RecordingScreen* b = newScreen("b");
    RecordingScreen* c = newScreen("c");
    navigation->pushViewController(b, true);
    clock.advance(0.1);
    // The first slide is still running. The push completes it at once, so b gets its viewDidAppear
    // and is reported as shown before c is even loaded.
    navigation->pushViewController(c, true);
    EXPECT_EQ(calls, (QStringList{"b.viewDidLoad", "a.viewWillDisappear animated", "b.viewWillAppear animated",
                                  "a.viewDidDisappear animated", "b.viewDidAppear animated", "shown b",
                                  "c.viewDidLoad", "b.viewWillDisappear animated", "c.viewWillAppear animated"}));
    calls.clear();
    // Only the second slide is left to run; the callbacks of the first must not come again.
    finishSlide();
    EXPECT_EQ(calls, (QStringList{"b.viewDidDisappear animated", "c.viewDidAppear animated", "shown c"}));
}

TEST_F(NavigationTest, PopToAScreenBelowCallsBackOnTheTwoEndsOnly)
{
    // The function pops in its own way and is given the second screen as a target; left names the
    // screens that should remain, from the bottom up.
    struct Case {
        const char* what;
        std::function<QList<ViewController*>(NavigationController&, ViewController* second)> pop;
        QStringList left;
    };
    const Case cases[] = {
        {"to root", [](NavigationController& n, ViewController*) { return n.popToRootViewControllerAnimated(false); },
         {"a"}},
        {"to the second", [](NavigationController& n, ViewController* b) { return n.popToViewController(b, false); },
         {"a", "b"}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.what);
        // Goes back to the root whatever the row before left on the stack, so the rows do not
        // depend on their order.
        navigation->popToRootViewControllerAnimated(false);
        QPointer<RecordingScreen> b = newScreen("b");
        QPointer<RecordingScreen> c = newScreen("c");
        QPointer<RecordingScreen> d = newScreen("d");
        for (RecordingScreen* s : {b.data(), c.data(), d.data()})
            navigation->pushViewController(s, false);
        calls.clear();

        const QList<ViewController*> popped = test.pop(*navigation, b);

        QStringList left;
        for (ViewController* vc : navigation->viewControllers())
            left.append(vc->objectName());
        EXPECT_EQ(left, test.left);
        const QString to = test.left.last();
        // Only d, which was on top, and the screen that comes into view are told. The screens
        // popped from between them were not visible, so they get no callbacks.
        EXPECT_EQ(calls, (QStringList{"d.viewWillDisappear", to + ".viewWillAppear", "d.viewDidDisappear",
                                      to + ".viewDidAppear", "shown " + to}));
        const bool toRoot = test.left.size() == 1;
        // The returned list runs from the bottom up: c, d when b stays, and b, c, d when
        // everything above the root goes.
        QList<ViewController*> expectedPopped{c, d};
        if (toRoot)
            expectedPopped.prepend(b);
        EXPECT_EQ(popped, expectedPopped);
        // The pointers in popped are compared before this line, because the screens behind them no
        // longer exist after it.
        deletePoppedScreens();
        EXPECT_TRUE(d.isNull());
        EXPECT_TRUE(c.isNull());
        EXPECT_EQ(b.isNull(), toRoot);
    }
}

TEST_F(NavigationTest, NothingToPopGivesNothing)
{
    // The root screen cannot be popped: the calls return null or an empty list and no callback is
    // made.
    EXPECT_EQ(navigation->popViewControllerAnimated(true), nullptr);
    EXPECT_TRUE(navigation->popToRootViewControllerAnimated(true).isEmpty());
    EXPECT_TRUE(calls.isEmpty());
}

TEST_F(NavigationTest, MisusesLogAndLeaveTheStackAsItIs)
{
    platform::LogCapture logged;
    RecordingScreen* b = newScreen("b");
    navigation->pushViewController(b, false);
    // Never pushed, so it is a valid screen that the stack does not hold.
    ViewController outsider;
    calls.clear();

    navigation->pushViewController(nullptr, false);
    navigation->pushViewController(b, false);
    EXPECT_TRUE(navigation->popToViewController(&outsider, false).isEmpty());
    navigation->popViewControllerAnimated(false);
    // No event loop has run since the pop, so the pointer still leads to a live object, but one
    // already due for deletion. Taking it back would put a screen on the stack that soon vanishes.
    navigation->pushViewController(b, false);  // popped: deleted soon

    EXPECT_EQ(navigation->viewControllers(), QList<ViewController*>{root});
    // One line for each refused call, in order. The class name shown is that of the base, since
    // RecordingScreen declares no Q_OBJECT and so has no meta-object of its own.
    EXPECT_EQ(logged.lines(), (QStringList{"Cannot push an empty screen",
                                            "Screen platform::ViewController is on the navigation stack or was popped from it",
                                            "Cannot pop to a screen that is not on the navigation stack",
                                            "Screen platform::ViewController is on the navigation stack or was popped from it"}));
}

TEST_F(NavigationTest, AScreenDeletedFromOutsideLeavesTheStack)
{
    RecordingScreen* b = newScreen("b");
    navigation->pushViewController(b, false);
    // Deleted without a pop; the stack must drop the pointer by itself or it would be left
    // dangling.
    delete b;
    EXPECT_EQ(navigation->viewControllers(), QList<ViewController*>{root});
}

// A screen watching a widget of its view must not outlive that view: a popped screen
// whose deletion is still pending goes, view and all, before the navigation's view.
TEST_F(NavigationTest, APoppedScreenGoesBeforeItsViewWhenTheNavigationGoes)
{
    class WatchingScreen : public ViewController {
    public:
        explicit WatchingScreen(bool* viewStood) : m_viewStood(viewStood) {}
        // Runs before the base class is torn down, so isViewLoaded() can still be asked here.
        ~WatchingScreen() override { *m_viewStood = isViewLoaded(); }

    private:
        bool* m_viewStood;
    };
    // Starts as false, so the test also fails if the screen is never destroyed.
    bool viewStood = false;
    auto* b = new WatchingScreen(&viewStood);
    navigation->pushViewController(b, false);
    navigation->popViewControllerAnimated(false);
    navigation.reset();  // no event loop ran since the pop
    EXPECT_TRUE(viewStood) << "the popped screen's view went before the screen";
}

TEST_F(NavigationTest, AnUnloadedViewLoadsAgainWhenItComesBack)
{
    RecordingScreen* b = newScreen("b");
    navigation->pushViewController(b, false);
    // The root is covered by b, so its view can go while the screen itself stays on the stack.
    root->unloadView();
    EXPECT_FALSE(root->isViewLoaded());
    calls.clear();

    navigation->popViewControllerAnimated(false);
    // The view is loaded again before the first appearance callback, so viewWillAppear finds it in
    // place.
    EXPECT_EQ(calls, (QStringList{"a.viewDidLoad", "b.viewWillDisappear", "a.viewWillAppear", "b.viewDidDisappear",
                                  "a.viewDidAppear", "shown a"}));
}

TEST_F(NavigationTest, TheBarIsAFlagThatHidesIt)
{
    QWidget* bar = navigation->view()->findChild<QWidget*>(QStringLiteral("navigationBar"));
    ASSERT_NE(bar, nullptr);
    // Set while the screen is already showing, so the label has to follow a later change of title.
    root->setTitle(QStringLiteral("Home"));
    EXPECT_TRUE(bar->isVisible());
    EXPECT_EQ(bar->findChild<QLabel*>()->text(), QStringLiteral("Home"));

    navigation->setNavigationBarHidden(true, true);
    EXPECT_TRUE(navigation->isNavigationBarHidden());
    // Hidden at once although the change was asked for as animated: the clock has not moved since.
    // The screen then takes over the bar's height.
    EXPECT_FALSE(bar->isVisible());
    EXPECT_EQ(root->view()->height(), window.height());
}

}  // namespace
