// A capture goes on behind other windows and pauses only when the system sleeps,
// with its frames stored before the system is let go.
#include <gtest/gtest.h>

#include <QGuiApplication>

#include "CaptureFixture.h"
#include "app/MorvikAppDelegate.h"
#include "capture/MorvikCaptureViewController.h"
#include "platform/camera/CameraSystem.h"
#include "platform/device/SleepWatcher.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiLoader.h"
#include "platform/ui/Window.h"
#include "support/LogindStandIn.h"
#include "support/PrivateBus.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"

namespace {

using testing_support::waitUntil;

class CaptureThroughSleep : public capture_testing::CaptureFixture {
protected:
    void SetUp() override
    {
        if (!bus.isRunning())
            GTEST_SKIP() << "dbus-daemon cannot start here";
        logind = std::make_unique<LogindStandIn>(bus.connect());
        watcher = std::make_unique<platform::SleepWatcher>(bus.connect());
        platform::SleepWatcher::replaceShared(watcher.get());
        platform::UiLoader::registerWidget<capture_testing::RecordingMenu>(QStringLiteral("MorvikCaptureMenu"));
        platform::camera::CameraSystem::useSyntheticCameras();
        application = std::make_unique<platform::Application>(&delegate);
        application->watchSleep(watcher.get());
        ASSERT_TRUE(application->launch());
        screen = new MorvikCaptureViewController();
        delegate.navigationController()->pushViewController(screen, false);
        screen->setCaptureThread(startCapture());
        // The lock is asked for over the bus. Without this wait a test could announce sleep before
        // the watcher has anything to hold the system with.
        ASSERT_TRUE(waitUntil([this] { return watcher->isHoldingLock(); }));
    }

    void TearDown() override
    {
        // The shared watcher is a plain pointer to a member, so it is taken back before the
        // members are destroyed.
        platform::SleepWatcher::replaceShared(nullptr);
    }

    void sleep(bool start)
    {
        logind->prepareForSleep(start);
        // A failed ASSERT returns from this helper only; the test body carries on after it.
        ASSERT_TRUE(waitUntil([&] { return watcher->isSleeping() == start; }));
    }

    // Members are destroyed from the last to the first: the application goes before the delegate
    // and watcher it points to, and the bus goes last.
    PrivateBus bus;
    std::unique_ptr<LogindStandIn> logind;
    std::unique_ptr<platform::SleepWatcher> watcher;
    MorvikAppDelegate delegate;
    std::unique_ptr<platform::Application> application;
    MorvikCaptureViewController* screen = nullptr;  // owned by the navigation controller
};

TEST_F(CaptureThroughSleep, GoesOnBehindOtherWindowsPausesForSleepAndStaysPausedAfterWake)
{
    platform::Window* window = delegate.window();
    // Emitted by hand, so the inactive state does not depend on a window system.
    emit qGuiApp->applicationStateChanged(Qt::ApplicationInactive);
    window->showMinimized();
    const int before = thread->capturedFrames();
    steps(3, 1.0);
    EXPECT_FALSE(thread->isPaused());
    EXPECT_EQ(thread->capturedFrames(), before + 3);
    window->showNormal();
    emit qGuiApp->applicationStateChanged(Qt::ApplicationActive);

    log.clear();
    clock.advance(1.0);  // a still asked for: the system must wait for it
    ASSERT_TRUE(waitUntil([&] { return thread->isStillInProgress() || thread->capturedFrames() == before + 4; }));
    sleep(true);
    EXPECT_TRUE(thread->isPaused());
    ASSERT_TRUE(waitUntil([this] { return !logind->isLockHeld(); }));
    EXPECT_FALSE(thread->isStillInProgress());
    EXPECT_EQ(frameNames(), imageFiles());
    const int stored = thread->capturedFrames();
    EXPECT_EQ(stored, before + 4);
    EXPECT_EQ(frameNames().size(), stored);
    QStringList lifeCycle = log.lines();
    // Where this line falls depends on when the still finishes, so it is removed before the order
    // of the other three is compared.
    lifeCycle.removeAll(QStringLiteral("Frame creation success"));  // the still that was on its way
    EXPECT_EQ(lifeCycle.mid(0, 3), (QStringList{"applicationWillResignActive",
                                                  "Capture process paused due going into background",
                                                  "applicationDidEnterBackground"}));

    sleep(false);
    steps(3, 1.0);
    EXPECT_TRUE(thread->isPaused());
    // Three seconds awake add no frame: waking does not resume the capture.
    EXPECT_EQ(thread->capturedFrames(), stored);
    // Awake with the capture still there: the next sleep waits for it again.
    EXPECT_TRUE(waitUntil([this] { return watcher->isHoldingLock(); }));
}

}  // namespace
