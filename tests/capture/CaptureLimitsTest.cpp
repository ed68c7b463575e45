// How a capture ends or pauses by itself: the frame limit, the time limit counted
// without pauses, and stop motion.
#include <gtest/gtest.h>

#include "CaptureFixture.h"
#include "app/store/ProjectRecord.h"
#include "support/QtPrinters.h"

namespace {

using capture_testing::CaptureFixture;

class CaptureLimitsTest : public CaptureFixture {};

TEST_F(CaptureLimitsTest, TheHundredthStillEndsAFrameLimitedCapture)
{
    setSetting(QStringLiteral("captureinterval"), 150);
    setSetting(QStringLiteral("capturetimescale"), QStringLiteral("milliseconds"));
    setSetting(QStringLiteral("capturelimitmode"), QStringLiteral("frames"));
    setSetting(QStringLiteral("capturelimitvalue"), 100);
    startCapture();
    for (int i = 0; i < 120 && thread->isCapturing(); ++i)
        step(0.15);

    EXPECT_FALSE(thread->isCapturing());
    EXPECT_EQ(thread->capturedFrames(), 100);
    EXPECT_EQ(log.count(QStringLiteral("Reached frame limit, finalizing capture")), 1);
    ASSERT_EQ(menu.finished.size(), 1);
    EXPECT_EQ(menu.finished.front(), thread->currentProject());
    QStringList expected;
    for (int i = 1; i <= 100; ++i)
        expected.append(QStringLiteral("Image%1.jpg").arg(i));
    EXPECT_EQ(imageFiles(), expected);
    EXPECT_EQ(frameNames(), expected);
    EXPECT_TRUE(thread->currentProject()->thumbpath().has_value());
}

TEST_F(CaptureLimitsTest, ATimeLimitCountsOnlyTheTimeNotPaused)
{
    setSetting(QStringLiteral("captureinterval"), 10);
    setSetting(QStringLiteral("capturelimitmode"), QStringLiteral("timer"));
    setSetting(QStringLiteral("capturelimitvalue"), 600);
    startCapture();
    steps(30, 10.0);
    ASSERT_DOUBLE_EQ(thread->captureTotalTime(), 300.0);

    thread->setCapturePaused(true);  // five minutes in the middle
    step(300.0);
    thread->setCapturePaused(false);
    step(1.0);  // the paused second under way ends, then a still every ten seconds
    for (int i = 0; i < 60 && thread->isCapturing(); ++i)
        step(10.0);

    ASSERT_EQ(menu.finished.size(), 1);
    EXPECT_EQ(log.count(QStringLiteral("Reached time limit, finalizing capture")), 1);
    // The first still stored after 600 s of capture time.
    EXPECT_DOUBLE_EQ(menu.finishedAt, 901.0);
    EXPECT_DOUBLE_EQ(thread->captureTotalTime(), 601.0);
    EXPECT_EQ(thread->capturedFrames(), 62);
}

TEST_F(CaptureLimitsTest, StopMotionPausesAfterEveryStill)
{
    menu.stopMotion = true;
    startCapture();
    ASSERT_EQ(imageFiles().size(), 1);
    EXPECT_TRUE(thread->isPaused());
    EXPECT_EQ(menu.labels.back().text, QStringLiteral("Continue"));

    for (int still = 2; still <= 4; ++still) {
        step(5.0);
        EXPECT_EQ(imageFiles().size(), still - 1) << "nothing while paused";
        thread->setCapturePaused(false);
        step(1.0);  // the paused second under way ends, then the still is taken
        EXPECT_EQ(imageFiles().size(), still);
        EXPECT_TRUE(thread->isPaused());
        EXPECT_EQ(menu.labels.back().text, QStringLiteral("Continue"));
    }

    // Resumed within the wait that followed the last request: the still comes when it ends.
    thread->setCapturePaused(false);
    step(0.5);
    EXPECT_EQ(imageFiles().size(), 4);
    step(0.5);
    EXPECT_EQ(imageFiles().size(), 5);

    thread->stopCaptureHandler();
    EXPECT_EQ(menu.audioStops, 1) << "the clap trigger ends with the capture";
}

}  // namespace
