// A capture from start to stop: the delay, the project, one still per interval with its
// file and record, pauses, the elapsed time and the thumbnail.
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QImageReader>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "CaptureFixture.h"
#include "app/AppFolders.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "support/QtPrinters.h"

namespace {

using capture_testing::CaptureFixture;

QString projectsFolder()
{
    // The name is added without a separator, so the path of the library folder has to end in a
    // slash.
    return AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Projects");
}

TEST(CaptureIntervalTest, TheIntervalComesFromTheValueAndTheTimeScaleWithoutWrapping)
{
    struct Case {
        std::int64_t value;
        const char* timeScale;
        std::uint64_t microseconds;
    };
    // A minute is 60,000,000 microseconds. 307,445,734,561 of them come to
    // 18,446,744,073,660,000,000, just under the 64-bit maximum of 18,446,744,073,709,551,615; one
    // more would pass it, so the result stays at that maximum. Zero and negative values give 0. An
    // unknown or empty time scale gives one second whatever the value, as the two rows with 7
    // show.
    const Case cases[] = {
        {150, "milliseconds", 150'000},
        {5, "seconds", 5'000'000},
        {72, "minutes", 4'320'000'000},
        {99'999, "minutes", 5'999'940'000'000},
        // The largest products that fit, and the first that would wrap, which hold at the top.
        {307'445'734'561, "minutes", 18'446'744'073'660'000'000u},
        {307'445'734'562, "minutes", 18'446'744'073'709'551'615u},
        {18'446'744'073'709, "milliseconds", 18'446'744'073'709'000},
        {9'223'372'036'854'775'807, "seconds", 18'446'744'073'709'551'615u},
        {0, "seconds", 0},
        {-5, "seconds", 0},
        {7, "hours", 1'000'000},
        {7, "", 1'000'000},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MorvikCaptureThread::intervalMicroseconds(c.value, QString::fromLatin1(c.timeScale)), c.microseconds)
            << c.value << " " << c.timeScale;
}

class CaptureThreadTest : public CaptureFixture {};

TEST_F(CaptureThreadTest, AStartDelayIsAnnouncedAndHoldsTheProjectBack)
{
    struct Case {
        int delay;
        QStringList messages;
    };
    for (const Case& c : {Case{0, {}}, Case{2000, {QStringLiteral("Delaying 2000 ms")}}}) {
        SCOPED_TRACE(c.delay);
        // The menu serves both cases, so messages of the earlier one have to go before the lists
        // are compared.
        menu.elapsedMessages.clear();
        setSetting(QStringLiteral("capturedelay"), c.delay);
        startCapture();
        EXPECT_EQ(menu.elapsedMessages, c.messages);
        if (c.delay > 0) {
            EXPECT_TRUE(log.contains(QStringLiteral("Starting capture in 2000")));
            EXPECT_EQ(thread->currentProject(), nullptr);
            // 1.999 s leaves the thread one millisecond short of its 2000 ms delay; the 0.001 s
            // below completes it.
            step(1.999);
            EXPECT_EQ(thread->currentProject(), nullptr) << "not before the delay is over";
            step(0.001);
        }
        ASSERT_NE(thread->currentProject(), nullptr);
        EXPECT_TRUE(thread->isCapturing());
        EXPECT_EQ(imageFiles(), QStringList{QStringLiteral("Image1.jpg")}) << "the first still at once";
        thread->stopCaptureHandler();
        // The thread sleeps out its one-second interval on the manual clock, so time has to move
        // before it can notice the stop and finish.
        clock.advance(1.0);
        ASSERT_TRUE(capture_testing::waitUntil([&] { return thread->isFinished(); }));
        QDir(projectsFolder()).removeRecursively();
    }
}

TEST_F(CaptureThreadTest, AStopDuringTheDelayEndsTheCaptureWithoutProjectOrStill)
{
    setSetting(QStringLiteral("capturedelay"), 3000);
    startCapture();
    thread->stopCaptureHandler();
    // The report comes from the stop itself, while the thread still sleeps in its delay. There is
    // no project yet, hence the null pointer below.
    ASSERT_EQ(menu.finished.size(), 1) << "reported at once";
    EXPECT_EQ(menu.finished.front(), nullptr);

    // Lets the 3000 ms delay run out. The thread wakes, has to find the capture already stopped,
    // and must end without making a project.
    step(3.0);
    ASSERT_TRUE(capture_testing::waitUntil([&] { return thread->isFinished(); }));
    EXPECT_FALSE(thread->isCapturing());
    EXPECT_EQ(thread->currentProject(), nullptr);
    EXPECT_FALSE(QFileInfo::exists(projectsFolder())) << "no project folder";
    EXPECT_FALSE(log.contains(QStringLiteral("Project creation success")));
    thread->stopCaptureHandler();
    EXPECT_EQ(menu.finished.size(), 1) << "a second stop does nothing";
}

TEST_F(CaptureThreadTest, APauseMadeDuringTheDelayDoesNotSurviveTheBeginning)
{
    setSetting(QStringLiteral("capturedelay"), 1000);
    startCapture();
    thread->setCapturePaused(true);
    // The pause adds the second label. The third, checked below, comes when the delay ends and the
    // capture starts unpaused, with item 0 back at "Pause".
    ASSERT_EQ(menu.labels.size(), 2);
    EXPECT_EQ(menu.labels.back().text, QStringLiteral("Continue"));
    EXPECT_TRUE(menu.labels.back().imagePath.endsWith(QStringLiteral("CaptureRecord.png")));

    step(1.0);
    EXPECT_FALSE(thread->isPaused());
    ASSERT_EQ(menu.labels.size(), 3);
    EXPECT_EQ(menu.labels.back().item, 0);
    EXPECT_EQ(menu.labels.back().text, QStringLiteral("Pause"));
    EXPECT_TRUE(menu.labels.back().imagePath.endsWith(QStringLiteral("MediaPause.png")));
    EXPECT_EQ(imageFiles().size(), 1) << "the capture runs";
}

TEST_F(CaptureThreadTest, EachIntervalStoresAStillWithItsRecordInCaptureOrder)
{
    struct Case {
        int orientation;
        QSize stillSize;
    };
    // Orientation 3 keeps the camera's 640x480, while orientation 1 turns the still upright to
    // 480x640.
    for (const Case& c : {Case{3, {640, 480}}, Case{1, {480, 640}}}) {
        SCOPED_TRACE(c.orientation);
        menu.framesReported.clear();
        log.clear();
        startCapture(c.orientation);
        // The first still is taken at the start and one more after each second, so two steps make
        // three stills.
        steps(2, 1.0);

        ProjectRecord* project = thread->currentProject();
        ASSERT_NE(project, nullptr);
        EXPECT_EQ(project->title(), QStringLiteral("My Time Lapse"));
        EXPECT_EQ(project->resolution(), QStringLiteral("480p"));
        // The optional number at the end allows for a folder whose plain date and time name was
        // already taken, as can happen when both cases run within one second.
        EXPECT_TRUE(QFileInfo(projectFolder()).fileName().contains(QRegularExpression(QStringLiteral("^\\d{8}_\\d{6}(_\\d+)?$"))));
        EXPECT_EQ(project->directory(), QStringLiteral("Projects/") + QFileInfo(projectFolder()).fileName());

        const QStringList expected = {QStringLiteral("Image1.jpg"), QStringLiteral("Image2.jpg"), QStringLiteral("Image3.jpg")};
        EXPECT_EQ(imageFiles(), expected);
        EXPECT_EQ(frameNames(), expected);
        EXPECT_EQ(menu.framesReported, (QList<int>{1, 2, 3}));
        EXPECT_EQ(thread->capturedFrames(), 3);
        const FrameRecord* last = project->frames().back();
        EXPECT_EQ(last->filepath(), project->directory() + QStringLiteral("/Image3.jpg"));
        EXPECT_EQ(QImageReader(projectFolder() + QStringLiteral("/Image3.jpg")).size(), c.stillSize);
        EXPECT_EQ(log.count(QStringLiteral("Frame creation success")), 3);

        thread->stopCaptureHandler();
        clock.advance(1.0);
        ASSERT_TRUE(capture_testing::waitUntil([&] { return thread->isFinished(); }));
        QDir(projectsFolder()).removeRecursively();
    }
}

TEST_F(CaptureThreadTest, TheElapsedTimeLeavesPausedStretchesOut)
{
    startCapture();
    // Four half seconds make 2.0 s of capture time, with stills at 0, 1 and 2 s: three files.
    steps(4, 0.5);
    EXPECT_DOUBLE_EQ(thread->captureTotalTime(), 2.0);
    EXPECT_DOUBLE_EQ(menu.elapsedTimes.back(), 2.0);

    thread->setCapturePaused(true);
    const qsizetype reported = menu.elapsedTimes.size();
    // Ten seconds pass while paused. They must not show up in the total, which goes from 2.0 s to
    // 3.0 s with the two half seconds after the resume.
    steps(20, 0.5);
    EXPECT_EQ(menu.elapsedTimes.size(), reported) << "no ticks reported while paused";
    EXPECT_EQ(imageFiles().size(), 3) << "no stills while paused";
    EXPECT_TRUE(log.contains(QStringLiteral("I'm running but paused")));

    // The handler returns the new pause state, so false means that the capture runs again.
    EXPECT_FALSE(thread->togglePauseHandler());
    steps(2, 0.5);
    EXPECT_DOUBLE_EQ(thread->captureTotalTime(), 3.0);
    EXPECT_EQ(imageFiles().size(), 4) << "a still within a second of the resume";
}

TEST_F(CaptureThreadTest, TheStopWritesAThumbnailFromAFrameAndReportsTheProject)
{
    startCapture();
    steps(4, 1.0);
    thread->stopCaptureHandler();
    ProjectRecord* project = thread->currentProject();
    ASSERT_EQ(menu.finished, (QList<ProjectRecord*>{project}));
    EXPECT_FALSE(thread->isCapturing());

    ASSERT_TRUE(project->thumbpath().has_value());
    EXPECT_EQ(*project->thumbpath(), project->directory() + QStringLiteral("/thumbnail.jpg"));
    EXPECT_TRUE(log.contains(QStringLiteral("Thumb saved at ") + *project->thumbpath()));
    const QImage thumbnail(projectFolder() + QStringLiteral("/thumbnail.jpg"));
    // The 640x480 still is scaled to a width of 300, and 480 * 300 / 640 gives the height of 225.
    EXPECT_EQ(thumbnail.size(), QSize(300, 225));

    thread->stopCaptureHandler();
    EXPECT_EQ(menu.finished.size(), 1) << "a second stop does nothing";
    // Wakes the thread after the stop. A further still would make six files; the first one and the
    // four steps account for five.
    step(1.0);
    EXPECT_TRUE(capture_testing::waitUntil([&] { return thread->isFinished(); }));
    EXPECT_EQ(imageFiles().size(), 5) << "nothing after the stop";
}

TEST_F(CaptureThreadTest, AStopBeforeTheFirstStillLeavesAProjectWithoutFramesOrThumbnail)
{
    // A session without a camera: the project is made but no still can be asked for.
    session = platform::camera::CaptureSession::create();
    // The session is replaced before startCapture(), so the capture runs without a camera from its
    // first request on.
    session->startRunning();
    startCapture();
    steps(3, 1.0);
    // One failed request at the start and one after each of the three steps make four. A failed
    // request does not end the capture.
    EXPECT_EQ(log.count(QStringLiteral("Invalid video connection")), 4);
    thread->stopCaptureHandler();
    ProjectRecord* project = thread->currentProject();
    ASSERT_EQ(menu.finished, (QList<ProjectRecord*>{project}));
    ASSERT_NE(project, nullptr);
    EXPECT_TRUE(project->frames().isEmpty());
    EXPECT_FALSE(project->thumbpath().has_value());
    EXPECT_TRUE(QDir(projectFolder()).isEmpty());
}

TEST_F(CaptureThreadTest, ANewIntervalGovernsTheNextWait)
{
    startCapture();
    setSetting(QStringLiteral("captureinterval"), 150);
    setSetting(QStringLiteral("capturetimescale"), QStringLiteral("milliseconds"));
    // Takes over the two settings just changed: 150 milliseconds become 150 * 1000 = 150,000
    // microseconds.
    thread->setCaptureInterval();
    EXPECT_EQ(MorvikCaptureThread::captureInterval(), 150'000u);
    step(1.0);  // the wait under way keeps its second
    // The start and the end of the old one-second wait gave two stills; four waits of 0.15 s add
    // four more, which makes six.
    steps(4, 0.15);
    EXPECT_EQ(imageFiles().size(), 6);
}

}  // namespace
