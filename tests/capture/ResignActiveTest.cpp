// The app going inactive pauses a running capture, once.
#include <gtest/gtest.h>

#include "CaptureFixture.h"
#include "app/ResignActive.h"
#include "capture/MorvikCaptureViewController.h"
#include "platform/ui/ViewController.h"
#include "support/QtPrinters.h"

namespace {

// Hands a list of screens to pauseWorkBeforeResigningActive and reads back what that walk logged.
// The tests tell a pause from a walk that changes nothing by the log line and the thread's own
// paused state. The capture, its thread and the log come from the fixture.
class ResignActive : public capture_testing::CaptureFixture {
protected:
    QStringList linesOfOneWalk(const QList<platform::ViewController*>& screens)
    {
        // Cleared first, so the lines returned belong to this walk alone and not to the capture's
        // start or an earlier walk.
        log.clear();
        pauseWorkBeforeResigningActive(screens);
        return log.lines();
    }

    platform::ViewController mainMenu;
    MorvikCaptureViewController captureScreen;
};

TEST_F(ResignActive, PausesARunningCaptureOnceThenFindsItPaused)
{
    captureScreen.setCaptureThread(startCapture());
    ASSERT_TRUE(thread->isCapturing());

    EXPECT_EQ(linesOfOneWalk({&mainMenu, &captureScreen}),
              QStringList{QStringLiteral("Capture process paused due going into background")});
    EXPECT_TRUE(thread->isPaused());
    // The second walk finds the pause still in force and logs the same line as a screen without a
    // capture.
    EXPECT_EQ(linesOfOneWalk({&mainMenu, &captureScreen}),
              QStringList{QStringLiteral("Capture not started or already paused")});
}

TEST_F(ResignActive, ACaptureScreenWithoutACaptureOnlyLogs)
{
    EXPECT_EQ(linesOfOneWalk({&mainMenu, &captureScreen}),
              QStringList{QStringLiteral("Capture not started or already paused")});
}

TEST_F(ResignActive, OtherScreensAreLeftAlone)
{
    EXPECT_TRUE(linesOfOneWalk({&mainMenu}).isEmpty());
}

}  // namespace
