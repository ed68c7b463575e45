// The application object: launch, life-cycle events from posts, Qt signals and the
// window, memory warnings and background tasks.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <QWidget>

#include "support/QtPrinters.h"
#include "RecordingScreen.h"
#include "platform/core/Log.h"
#include "platform/ui/Application.h"

namespace {

using platform::Application;
using platform::LifeCycleEvent;

class RecordingDelegate : public platform::ApplicationDelegate {
public:
    bool applicationDidFinishLaunchingWithOptions() override
    {
        calls.append(QStringLiteral("didFinishLaunching"));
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

// Launched, and inactive whatever state earlier windows of this process left Qt in.
void launchInactive(Application& application)
{
    application.launch();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
}

class ApplicationTest : public ::testing::Test {
protected:
    // Launched and active, with the launch itself left out of the calls.
    void launchActive()
    {
        application.launch();
        application.post(LifeCycleEvent::DidBecomeActive);
        delegate.calls.clear();
    }

    RecordingDelegate delegate;
    Application application{&delegate};
};

TEST_F(ApplicationTest, LaunchesOnce)
{
    EXPECT_TRUE(application.launch());
    EXPECT_TRUE(application.launch());
    EXPECT_EQ(delegate.calls.count(QStringLiteral("didFinishLaunching")), 1);
    EXPECT_EQ(Application::shared(), &application);
}

TEST_F(ApplicationTest, EventsWhileTheDelegateLaunchesAreDropped)
{
    delegate.duringLaunch = [this] {
        application.post(LifeCycleEvent::DidBecomeActive);
        application.post(LifeCycleEvent::MemoryWarning);
    };
    application.launch();
    // Once launched, active at once if Qt has the app active already.
    QStringList expected{"didFinishLaunching"};
    if (QGuiApplication::applicationState() == Qt::ApplicationActive)
        expected.append(QStringLiteral("didBecomeActive"));
    EXPECT_EQ(delegate.calls, expected);
}

TEST(Application, PostDeliversEachStepOnceAndInOrder)
{
    using E = LifeCycleEvent;
    struct Case {
        const char* what;
        bool launched;
        std::vector<E> posted;
        QStringList delivered;
    };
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
        RecordingDelegate recorder;
        Application app(&recorder);
        if (c.launched)
            launchInactive(app);
        recorder.calls.clear();
        for (E event : c.posted)
            app.post(event);
        EXPECT_EQ(recorder.calls, c.delivered);
    }
}

TEST(Application, QtApplicationStatesMapToTheEvents)
{
    struct Case {
        Qt::ApplicationState state;
        QStringList delivered;
    };
    const Case cases[] = {
        {Qt::ApplicationInactive, {"willResignActive"}},
        {Qt::ApplicationHidden, {"willResignActive", "didEnterBackground"}},
        {Qt::ApplicationSuspended, {"willResignActive", "didEnterBackground"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(c.state));
        RecordingDelegate recorder;
        Application app(&recorder);
        app.launch();
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        recorder.calls.clear();

        emit qGuiApp->applicationStateChanged(c.state);
        emit qGuiApp->applicationStateChanged(c.state);
        EXPECT_EQ(recorder.calls, c.delivered);

        recorder.calls.clear();
        emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);
        EXPECT_EQ(recorder.calls.last(), QStringLiteral("didBecomeActive"));
    }
}

TEST_F(ApplicationTest, AboutToQuitTerminates)
{
    launchActive();
    QMetaObject::invokeMethod(qApp, "aboutToQuit");
    EXPECT_EQ(delegate.calls, QStringList{QStringLiteral("willTerminate")});
}

TEST(Application, AWatchedWindowGoingAwayEntersTheBackground)
{
    struct Case {
        const char* what;
        std::function<void(QWidget&)> goAway;
        std::function<void(QWidget&)> comeBack;
    };
    const Case cases[] = {
        {"hidden", [](QWidget& w) { w.hide(); }, [](QWidget& w) { w.show(); }},
        {"minimised", [](QWidget& w) { w.showMinimized(); }, [](QWidget& w) { w.showNormal(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        RecordingDelegate recorder;
        Application app(&recorder);
        QWidget window;
        app.watchWindow(&window);
        window.show();
        app.launch();
        app.post(LifeCycleEvent::DidBecomeActive);
        recorder.calls.clear();

        c.goAway(window);
        EXPECT_EQ(recorder.calls, (QStringList{"willResignActive", "didEnterBackground"}));

        recorder.calls.clear();
        c.comeBack(window);
        // Active again at once when Qt never saw the app lose the focus.
        QStringList cameBack{"willEnterForeground"};
        if (QGuiApplication::applicationState() == Qt::ApplicationActive)
            cameBack.append(QStringLiteral("didBecomeActive"));
        EXPECT_EQ(recorder.calls, cameBack);
    }
}

TEST_F(ApplicationTest, MemoryWarningReachesTheDelegateThenTheScreens)
{
    QStringList calls;
    ui_test::RecordingScreen screen(QStringLiteral("screen"), &calls);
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
    open = application.beginBackgroundTask([&] {
        expired.append(QStringLiteral("open"));
        application.endBackgroundTask(open);
    });
    EXPECT_NE(ended, open);
    application.endBackgroundTask(ended);
    platform::LogCapture logged;

    application.post(LifeCycleEvent::WillTerminate);

    EXPECT_EQ(expired, QStringList{"open"});
    EXPECT_TRUE(logged.lines().isEmpty());
    application.endBackgroundTask(ended);
    EXPECT_EQ(logged.lines(), QStringList{QStringLiteral("Background task %1 is not running").arg(ended)});
}

}  // namespace
