// The application object: launch, life-cycle events from posts, Qt signals and the
// window, memory warnings and background tasks.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>

#include "support/QtPrinters.h"
#include "RecordingScreen.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"
#include "platform/device/SleepWatcher.h"
#include "support/LogindStandIn.h"
#include "support/PrivateBus.h"
#include "support/WaitUntil.h"

namespace {

using platform::Application;
using platform::LifeCycleEvent;

// Each override appends its own short name to one list, so a test can compare the whole list and
// catch a wrong order, a repeat or an omission in one check.
class RecordingDelegate : public platform::ApplicationDelegate {
public:
    bool applicationDidFinishLaunchingWithOptions() override
    {
        calls.append(QStringLiteral("didFinishLaunching"));
        // An empty std::function throws when called, so tests that set no hook must skip it. The
        // launch is recorded before the hook runs, so whatever the hook causes is listed after
        // "didFinishLaunching".
        if (duringLaunch)
            duringLaunch();
        return true;
    }
    void applicationWillResignActive() override { calls.append(QStringLiteral("willResignActive")); }
    void applicationDidEnterBackground() override { calls.append(QStringLiteral("didEnterBackground")); }
    void applicationWillEnterForeground() override { calls.append(QStringLiteral("willEnterForeground")); }
    void applicationDidBecomeActive() override { calls.append(QStringLiteral("didBecomeActive")); }
    void applicationWillTerminate() override { calls.append(QStringLiteral("willTerminate")); }
    void applicationDidReceiveMemoryWarning() override { calls.append(QStringLiteral("didReceiveMemoryWarning")); }

    QStringList calls;
    std::function<void()> duringLaunch;
};

// Launched (which makes it active), then inactive.
void launchInactive(Application& application)
{
    application.launch();
    // A launch ends active. Without this step the first DidBecomeActive of a table row would
    // repeat the state already reached and deliver nothing.
    application.post(LifeCycleEvent::WillResignActive);
}

class ApplicationTest : public ::testing::Test {
protected:
    // Launched and active, with the launch itself left out of the calls.
    void launchActive()
    {
        application.launch();
        // The launch already ended active, so this repeat adds no callback; it states the starting
        // point that the tests rely on.
        application.post(LifeCycleEvent::DidBecomeActive);
        delegate.calls.clear();
    }

    // Declared before the application, which takes its address: members are destroyed in reverse
    // order, so the delegate outlives the object that calls it.
    RecordingDelegate delegate;
    Application application{&delegate};
};

TEST_F(ApplicationTest, LaunchesOnce)
{
    EXPECT_TRUE(application.launch());
    // The second launch still reports success but must not reach the delegate again, so the count
    // below stays at 1.
    EXPECT_TRUE(application.launch());
    EXPECT_EQ(delegate.calls.count(QStringLiteral("didFinishLaunching")), 1);
    EXPECT_EQ(Application::shared(), &application);
}

TEST_F(ApplicationTest, EventsWhileTheDelegateLaunchesAreDropped)
{
    // The hook runs inside launch(), after the delegate's launch callback has begun, so both posts
    // arrive while the launch is still under way.
    delegate.duringLaunch = [this] {
        application.post(LifeCycleEvent::DidBecomeActive);
        application.post(LifeCycleEvent::MemoryWarning);
    };
    application.launch();
    // Once launched, a desktop app is active.
    EXPECT_EQ(delegate.calls, (QStringList{"didFinishLaunching", "didBecomeActive"}));
}

TEST(Application, PostDeliversEachStepOnceAndInOrder)
{
    using E = LifeCycleEvent;
    // One row of the table: the events in posted go in one by one, and delivered is the exact list
    // of callbacks expected from them. With launched false the application is never launched.
    struct Case {
        const char* what;
        bool launched;
        std::vector<E> posted;
        QStringList delivered;
    };
    // Launched rows start inactive. In the second row two posts give three callbacks, because
    // going to the background from active passes through willResignActive. In the third the
    // application is inactive already, so the background needs no resigning, but becoming active
    // again has to pass through willEnterForeground.
    const Case cases[] = {
        {"each step once", true,
         {E::DidBecomeActive, E::DidBecomeActive, E::WillResignActive, E::WillResignActive, E::DidEnterBackground,
          E::DidEnterBackground, E::WillEnterForeground, E::WillEnterForeground, E::DidBecomeActive},
         {"didBecomeActive", "willResignActive", "didEnterBackground", "willEnterForeground", "didBecomeActive"}},
        {"background while active resigns first", true, {E::DidBecomeActive, E::DidEnterBackground},
         {"didBecomeActive", "willResignActive", "didEnterBackground"}},
        {"active from the background enters the foreground first", true,
         {E::DidEnterBackground, E::DidBecomeActive},
         {"didEnterBackground", "willEnterForeground", "didBecomeActive"}},
        {"memory warnings are never merged", true, {E::MemoryWarning, E::MemoryWarning},
         {"didReceiveMemoryWarning", "didReceiveMemoryWarning"}},
        {"nothing after termination", true,
         {E::DidBecomeActive, E::WillTerminate, E::WillTerminate, E::WillResignActive, E::MemoryWarning},
         {"didBecomeActive", "willTerminate"}},
        {"nothing before launch", false, {E::DidBecomeActive, E::MemoryWarning}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each row gets its own recorder and application, so the row that terminates cannot
        // silence the rows after it. The recorder comes first so that it outlives the application.
        RecordingDelegate recorder;
        Application app(&recorder);
        if (c.launched)
            launchInactive(app);
        // Drops the callbacks of the launch and of the step to inactive, leaving only what the row
        // itself posts.
        recorder.calls.clear();
        for (E event : c.posted)
            app.post(event);
        EXPECT_EQ(recorder.calls, c.delivered);
    }
}

TEST(Application, FocusMinimisingAndHidingAreNoLifeCycleEvents)
{
    struct Case {
        const char* what;
        std::function<void(QWidget&)> step;
    };
    // The steps share one window and run in this order: "restored" needs the minimised window and
    // "shown" the hidden one. The state signals are emitted by hand, so the test does not wait for
    // the window system to report a focus change.
    const Case cases[] = {
        {"focus lost", [](QWidget&) { emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive); }},
        {"app hidden", [](QWidget&) { emit qGuiApp->applicationStateChanged(Qt::ApplicationHidden); }},
        {"app suspended", [](QWidget&) { emit qGuiApp->applicationStateChanged(Qt::ApplicationSuspended); }},
        {"minimised", [](QWidget& w) { w.showMinimized(); }},
        {"restored", [](QWidget& w) { w.showNormal(); }},
        {"hidden", [](QWidget& w) { w.hide(); }},
        {"shown", [](QWidget& w) { w.show(); }},
        {"focus back", [](QWidget&) { emit qGuiApp->applicationStateChanged(Qt::ApplicationActive); }},
    };
    RecordingDelegate recorder;
    Application app(&recorder);
    QWidget window;
    window.show();
    app.launch();
    recorder.calls.clear();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        c.step(window);
        // Handles queued events before the check, so a delayed reaction is reported under the step
        // that caused it and not under a later one.
        QCoreApplication::processEvents();
        EXPECT_TRUE(recorder.calls.isEmpty()) << recorder.calls.join(',').toStdString();
    }
}

TEST(Application, SleepAndWakeOfTheSystemAreTheLifeCycle)
{
    PrivateBus bus;
    // GTEST_SKIP returns from the test, so nothing below runs without a bus.
    if (!bus.isRunning())
        GTEST_SKIP() << "dbus-daemon cannot start here";
    LogindStandIn logind(bus.connect());
    platform::SleepWatcher watcher(bus.connect());
    RecordingDelegate recorder;
    Application app(&recorder);
    // The application is active after the launch, so going to sleep has to take it through two
    // steps: resigning, then entering the background.
    app.watchSleep(&watcher);
    app.launch();
    recorder.calls.clear();

    logind.prepareForSleep(true);
    // The news travels over the bus, so the test polls for it. The assertion ends the test on a
    // timeout, since the callbacks mean nothing before the watcher has noticed the sleep.
    ASSERT_TRUE(testing_support::waitUntil([&] { return watcher.isSleeping(); }));
    EXPECT_EQ(recorder.calls, (QStringList{"willResignActive", "didEnterBackground"}));

    recorder.calls.clear();
    logind.prepareForSleep(false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return !watcher.isSleeping(); }));
    // Waking undoes both steps in the opposite order and ends active again.
    EXPECT_EQ(recorder.calls, (QStringList{"willEnterForeground", "didBecomeActive"}));
}

TEST_F(ApplicationTest, AboutToQuitTerminates)
{
    launchActive();
    // The signal takes a private argument, so code outside Qt cannot emit it directly. Invoking it
    // by name raises it without ending the test process.
    QMetaObject::invokeMethod(qApp, "aboutToQuit");
    EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("willTerminate")});
}

TEST_F(ApplicationTest, MemoryWarningReachesTheDelegateThenTheScreens)
{
    QStringList calls;
    // The screen and the signal handler below write into the same list, so their relative order
    // can be checked.
    ui_test::RecordingScreen screen(QStringLiteral("screen"), &calls);
    // The handler joins the delegate's calls at the moment the signal fires. The text "signal
    // after didReceiveMemoryWarning" therefore proves that the delegate was told before the
    // signal.
    QObject::connect(&application, &Application::memoryWarning,
                     [&] { calls.append(QStringLiteral("signal after ") + delegate.calls.join(',')); });
    launchActive();

    application.post(LifeCycleEvent::MemoryWarning);

    EXPECT_EQ(delegate.calls, QStringList{"didReceiveMemoryWarning"});
    EXPECT_EQ(calls, (QStringList{"screen.didReceiveMemoryWarning", "signal after didReceiveMemoryWarning"}));
}

TEST_F(ApplicationTest, OpenBackgroundTasksExpireAtTermination)
{
    launchActive();
    QStringList expired;
    const int ended = application.beginBackgroundTask([&] { expired.append(QStringLiteral("ended")); });
    int open = 0;
    // The handler captures the id by reference because beginBackgroundTask returns it only after
    // the handler has been passed in. By the time the task expires, open holds the real id.
    open = application.beginBackgroundTask([&] {
        expired.append(QStringLiteral("open"));
        application.endBackgroundTask(open);
    });
    EXPECT_NE(ended, open);
    application.endBackgroundTask(ended);
    // The capture starts after the regular end of the first task, so the check for an empty log
    // covers the termination alone.
    platform::LogCapture logged;

    application.post(LifeCycleEvent::WillTerminate);

    EXPECT_EQ(expired, QStringList{"open"});
    // The handler ended its own task while expiring and nothing was logged, so a task still counts
    // as running while its handler runs.
    EXPECT_TRUE(logged.lines().isEmpty());
    // Ending a task a second time is harmless apart from the log line, which names the id.
    application.endBackgroundTask(ended);
    EXPECT_EQ(logged.lines(), QStringList{QStringLiteral("Background task %1 is not running").arg(ended)});
}

}  // namespace
