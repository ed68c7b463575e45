// The project screen: stepping, playback with trimming and looping, bad frames, the
// tabs and the layout. Its back steps are in ProjectKeyboardTest, beside the keys.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <algorithm>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "ProjectFixture.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "platform/device/IdleTimer.h"
#include "platform/ui/Window.h"
#include "project/MorvikLayerView.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"

namespace project_testing {
namespace {

using Screen = MorvikProjectViewController;

// Adds nothing to the fixture; it gives these tests a suite name of their own.
class ProjectScreenTest : public ProjectFixture {};

// QIcon has no equality operator, so both icons are rendered at the same size of 32 and their
// pixels compared.
bool showsIcon(const QAbstractButton* button, const char* image)
{
    const QIcon expected(QStringLiteral(":/images/%1.png").arg(QLatin1String(image)));
    return button->icon().pixmap(32).toImage() == expected.pixmap(32).toImage();
}

// The step is a tenth of the frame count, with the sum cut to a whole index. For 8 frames it is
// 0.8: back from 3 gives 2.2 and so 2, forward gives 3.8 and stays at 3. For 20 frames it is 2:
// from 17 it lands on 19, the last frame, while from 18 it would land on 20, one past the end, and
// goes to 0.
TEST_F(ProjectScreenTest, StepsMoveByATenthAndWrapForwardToTheFirstFrame)
{
    struct Case {
        int count;
        int from;
        int direction;
        int expected;
    };
    const Case cases[] = {
        {15, 5, Screen::StepForward, 6},  // 6.5 truncated
        {15, 5, Screen::StepBack, 3},     // 3.5 truncated
        {8, 3, Screen::StepBack, 2},      // fewer than 10: one frame back
        {8, 3, Screen::StepForward, 3},   // and forward stays
        {8, 0, Screen::StepBack, 0},
        {20, 19, Screen::StepForward, 0},  // the last tenth wraps to the first frame
        {20, 18, Screen::StepForward, 0},
        {20, 17, Screen::StepForward, 19},
        {20, 1, Screen::StepBack, 0},  // the first tenth goes to the first frame
        {20, 2, Screen::StepBack, 0},
        {20, 3, Screen::StepBack, 1},
    };
    // Cases with the same count stand together, so the eleven cases need three projects. A new
    // project is made when the count changes.
    int frames = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.count << " frames at " << c.from << ", direction " << c.direction);
        if (frames != c.count) {
            makeProject(c.count);
            open();
            frames = c.count;
        }
        // Sets the starting point directly, so no case depends on where the one before it ended.
        screen->setCurrentSequenceIndex(c.from);
        click(screen->controlButton(c.direction));
        // The picture is drawn after the click has returned; without the wait the colour check
        // could still see the previous frame.
        waitDrawn();
        EXPECT_EQ(screen->currentSequenceIndex(), c.expected);
        // The index, the file name and the pixels are checked separately, as the index could move
        // while the preview keeps an old picture.
        EXPECT_EQ(shownIndex(), c.expected);
        EXPECT_TRUE(previewShows(c.expected));
    }
}

// Each case starts playback at a chosen index, moves the clock by a number of waits and compares
// the frames shown, in order, with the expected list. The state left behind is checked as well:
// playing or not, the index, the position bar and the controls bar.
TEST_F(ProjectScreenTest, PlaybackFollowsTheTrimmedRangeAndLoops)
{
    // The number of waits can exceed the number of frames shown. In "trimmed looping" eight waits
    // give seven frames: after 4 the index returns to 2 without showing it, which takes a wait,
    // and the next frame shown is 3. "trimmed looping from beyond the end" stops right there, with
    // 4 on the preview and 2 as the index.
    struct Case {
        const char* name;
        bool trimming;
        bool looping;
        int from;
        int waits;
        std::vector<int> shown;
        bool playingAfter;
        int indexAfter;
    };
    // Six frames; the trimmed range is 2..4. Playback hands its first frame over at
    // once, then one more after each wait. At its end it shows the frame it went back
    // to; a play at the end of the range plays the range again from its first frame.
    const Case cases[] = {
        {"whole sequence", false, false, 0, 6, {1, 2, 3, 4, 5, 0}, false, 0},
        {"whole sequence from its last frame", false, false, 5, 7, {0, 1, 2, 3, 4, 5, 0}, false, 0},
        {"whole sequence looping", false, true, 3, 6, {4, 5, 1, 2, 3, 4}, true, 4},
        {"trimmed from below", true, false, 0, 4, {2, 3, 4, 2}, false, 2},
        {"trimmed again after its end", true, false, 2, 3, {3, 4, 2}, false, 2},
        {"trimmed looping", true, true, 0, 8, {2, 3, 4, 3, 4, 3, 4}, true, 4},
        {"trimmed from its last frame", true, false, 4, 4, {2, 3, 4, 2}, false, 2},
        {"trimmed from beyond the end", true, false, 5, 4, {2, 3, 4, 2}, false, 2},
        {"trimmed looping from beyond the end", true, true, 5, 3, {2, 3, 4}, true, 2},
    };
    // One screen serves all cases, so each case sets trimming, range, looping and index itself.
    makeProject(6);
    open();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        screen->setIsTrimming(c.trimming);
        // The range is set in the untrimmed cases too, which shows that it has no effect while
        // trimming is off.
        screen->setTrimStartFrame(2);
        screen->setTrimEndFrame(4);
        screen->setIsLooping(c.looping);
        screen->setCurrentSequenceIndex(c.from);
        EXPECT_EQ(play(c.waits), c.shown);
        EXPECT_EQ(screen->isSequencePlaying(), c.playingAfter);
        EXPECT_EQ(screen->currentSequenceIndex(), c.indexAfter);
        if (!c.shown.empty()) {
            EXPECT_TRUE(previewShows(c.shown.back()));
            // The position bar says the frame the preview shows.
            const QProgressBar* bar = screen->previewProgress();
            // 5 is the last index of the six frames, so frame 2 stands at two fifths of the bar's
            // range. The shown frame is used and not the index, because the two differ where a
            // loop has just gone back.
            EXPECT_EQ(bar->value(), bar->minimum() + (bar->maximum() - bar->minimum()) * c.shown.back() / 5);
        }
        // The controls bar slid out when playback began; it comes back by itself only
        // when playback ends, else at a touch on the preview.
        screen->pauseSequenceThread();
        // Long enough for the controls bar to slide. It also wakes a looping thread, which then
        // sees the pause and ends before the next case.
        advance(0.6);
        EXPECT_EQ(screen->controlsShown(), !c.playingAfter);
        if (c.playingAfter) {
            // After a pause in mid-loop the bar stays out, and the touch has to bring it back.
            screen->touchesBegan();
            advance(0.6);
        }
        EXPECT_TRUE(screen->controlsShown());
        // The bar could be reported as shown while still on its way, so its resting position is
        // checked as well.
        EXPECT_EQ(screen->controlsContainer()->x(), -3);
    }
}

TEST_F(ProjectScreenTest, PauseStopsPlaybackAtItsNextWakeAndShowsThePlayIcon)
{
    makeProject(30);
    open();
    QAbstractButton* play = screen->controlButton(Screen::PlayPause);
    EXPECT_TRUE(showsIcon(play, "ControlsPlay"));
    click(play);
    EXPECT_TRUE(screen->isSequencePlaying());
    EXPECT_TRUE(showsIcon(play, "ControlsPause"));
    // The first thread must be asleep when the pause comes. It then learns of the pause at its
    // next wake, which is the situation this test is about.
    EXPECT_TRUE(testing_support::waitUntil([this] { return clock.sleepingThreads() > 0; }));
    click(play);
    EXPECT_FALSE(screen->isSequencePlaying());
    EXPECT_TRUE(showsIcon(play, "ControlsPlay"));
    // A quick play again must not leave the first thread running beside the new one.
    click(play);
    // Wakes the first thread, which has to end even though playback is on again by now.
    advance(0.1);
    // Exactly one sleeper: the new thread is waiting and the old one has gone.
    EXPECT_TRUE(testing_support::waitUntil([this] { return clock.sleepingThreads() == 1; }));
    const int index = screen->currentSequenceIndex();
    advance(0.033);
    // One pace moves the index by one. Two threads side by side would have moved it further.
    EXPECT_EQ(screen->currentSequenceIndex(), index + 1);
}

TEST_F(ProjectScreenTest, AFrameThatCannotBeDecodedIsSkipped)
{
    // The set holds indexes from 0, so the unreadable file is Image3.jpg.
    makeProject(5, {64, 36}, {2});
    // A stored path that leads nowhere in the Library folder.
    project->frames().at(3)->setFilepath(QStringLiteral("elsewhere/Image4.jpg"));
    // Opened after the path was changed, so that the screen meets the bad path from the start.
    open();
    // Frames 2 and 3 are passed over and leave no entry: after 1 comes 4, and the end goes back to
    // 0.
    EXPECT_EQ(play(5), (std::vector<int>{1, 4, 0}));
    EXPECT_TRUE(log.contains(QStringLiteral("Image not found")));
    EXPECT_FALSE(screen->isSequencePlaying());
    EXPECT_TRUE(log.contains(QStringLiteral("Preview frame not decoded: ") + projectFolder + QStringLiteral("/Image3.jpg")));
}

// The bar shows index / (count - 1). With a single frame that would divide by zero, so this case
// has its own rule: the bar is full.
TEST_F(ProjectScreenTest, ThePositionBarFollowsTheIndexAndIsFullForOneFrame)
{
    makeProject(1);
    open();
    QProgressBar* bar = screen->previewProgress();
    EXPECT_EQ(bar->value(), bar->maximum());
    makeProject(5);
    open();
    // With five frames, index 0 is the low end of the bar, unlike the single frame before.
    EXPECT_EQ(screen->previewProgress()->value(), screen->previewProgress()->minimum());
    screen->setCurrentSequenceIndex(3);
    screen->reloadCurrentImage();
    waitDrawn();
    // open() has replaced the screen, so the bar fetched at the start belongs to one that is gone
    // and has to be fetched again.
    bar = screen->previewProgress();
    // Index 3 of five frames is three quarters of the way, since the last index is 4.
    EXPECT_EQ(bar->value(), bar->minimum() + (bar->maximum() - bar->minimum()) * 3 / 4);
}

// An empty project must open, take a step and start playing without a frame to work on.
TEST_F(ProjectScreenTest, AProjectWithoutFramesShowsNothing)
{
    makeProject(0);
    open();
    EXPECT_TRUE(screen->previewImage()->contents().isNull());
    // Both ends of the range stay at 0; count - 1 would give -1 for the end.
    EXPECT_EQ(screen->trimStartFrame(), 0);
    EXPECT_EQ(screen->trimEndFrame(), 0);
    click(screen->controlButton(Screen::StepForward));
    // play() expects the thread to wait once before the clock moves, so playback does start here;
    // it then ends without having shown anything.
    EXPECT_TRUE(play(1).empty());
    EXPECT_FALSE(screen->isSequencePlaying());
}

TEST_F(ProjectScreenTest, TabsAreMadeAnewOnEachChoiceAndKeptUnderAPushedScreen)
{
    makeProject(3);
    open();
    EXPECT_EQ(screen->lastTabIndex(), Screen::InfoTab);
    ASSERT_NE(screen->contentController(), nullptr);
    EXPECT_TRUE(screen->tabButtons().at(Screen::InfoTab)->isChecked());
    clickTab(Screen::RenderTab);
    // A guarded pointer turns null when the tab is deleted, which is how the check further down
    // sees that it went.
    const QPointer<platform::ViewController> render = screen->contentController();
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->metaObject()->className(), QByteArray("MorvikRenderViewController"));
    EXPECT_EQ(screen->projectContainer()->widget(), render->view());

    // Covers the project screen without leaving it. On return the very same tab object must be
    // there, shown and with its button checked.
    navigation.pushViewController(new platform::ViewController(), false);
    advance(0.1);
    navigation.popViewControllerAnimated(false);
    advance(0.1);
    EXPECT_EQ(screen->contentController(), render.data());
    EXPECT_TRUE(render->isShown());
    EXPECT_TRUE(screen->tabButtons().at(Screen::RenderTab)->isChecked());

    clickTab(Screen::EffectsTab);
    // The old tab is deleted by a deferred event, which advance() delivers; checked any earlier,
    // the pointer could still be set.
    advance(0.1);
    EXPECT_EQ(render, nullptr) << "the render tab outlived its visit";
    clickTab(Screen::RenderTab);
    EXPECT_NE(screen->contentController(), nullptr);
    EXPECT_FALSE(screen->tabButtons().at(Screen::EffectsTab)->isChecked());
}

// Once the screen has been upright the hint stays away: the turn to LandscapeLeft after Portrait
// leaves it hidden, though a screen opened in landscape showed it.
TEST_F(ProjectScreenTest, TheHintShowsInLandscapeUntilTheScreenWasPortrait)
{
    using platform::InterfaceOrientation;
    struct Case {
        InterfaceOrientation first;
        QList<std::pair<InterfaceOrientation, bool>> turns;  // to, hint visible after
    };
    const Case cases[] = {
        {InterfaceOrientation::LandscapeRight,
         {{InterfaceOrientation::LandscapeRight, true}, {InterfaceOrientation::Portrait, false},
          {InterfaceOrientation::LandscapeLeft, false}}},
        {InterfaceOrientation::Portrait, {{InterfaceOrientation::LandscapeRight, false}}},
    };
    for (const Case& c : cases) {
        makeProject(2);
        // Set before the screen is opened, because the first check is about what it shows on
        // entry.
        navigation.setInterfaceOrientation(c.first);
        open();
        EXPECT_EQ(screen->portraitView()->isVisibleTo(screen->view()), c.first != InterfaceOrientation::Portrait);
        for (const auto& [to, hint] : c.turns) {
            // The turn is announced to the screen directly, while the navigation controller keeps
            // its orientation.
            screen->willRotateToInterfaceOrientation(to, 0.3);
            EXPECT_EQ(screen->portraitView()->isVisibleTo(screen->view()), hint);
            // The title goes by the orientation turned to, whether or not the hint has been seen.
            EXPECT_EQ(screen->navItem()->text(),
                      platform::isPortrait(to) ? QStringLiteral("Project Details") : QStringLiteral("Project Preview"));
        }
    }
}

TEST_F(ProjectScreenTest, EveryControlStaysInTheWindowAtAnySize)
{
    makeProject(3);
    open();
    clickTab(Screen::RenderTab);
    for (const QSize size : {QSize(320, 480), QSize(480, 320), QSize(360, 640), QSize(640, 360), QSize(1280, 720),
                             QSize(800, 1280)}) {
        SCOPED_TRACE(testing::Message() << size.width() << "x" << size.height());
        navigation.view()->resize(size);
        // Lets the layout settle at the new size before positions are read.
        QCoreApplication::processEvents();
        const QRect window(QPoint(0, 0), size);
        QList<QWidget*> controls{screen->backItem(), screen->projectContainer(), screen->previewContainer()};
        for (QAbstractButton* button : screen->tabButtons())
            controls.append(button);
        for (int tag : {Screen::StepBack, Screen::PlayPause, Screen::StepForward})
            controls.append(screen->controlButton(tag));
        for (QWidget* control : controls) {
            // Controls sit in different parents, so their positions are carried over to the
            // navigation view, the one the window rectangle describes.
            const QRect at(control->mapTo(navigation.view(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(window.contains(at)) << control->objectName().toStdString();
            // A control squeezed to nothing would still lie inside the window, hence the least
            // width.
            EXPECT_GT(at.width(), 20) << control->objectName().toStdString();
        }
        // The tab scrolls where the window is too low for it.
        EXPECT_GE(screen->projectContainer()->height(), 150);
        // The title keeps clear of the back button and shows whole.
        QLabel* title = screen->navItem();
        // QRect::right() is the last column inside the rectangle, so right() + 1 is the first one
        // past the button. The title must start beyond that, leaving at least one free column.
        EXPECT_GT(title->x(), screen->backItem()->geometry().right() + 1);
        // A wrapping title is cut off when it is too low, a single line when it is too narrow, so
        // the needed height or the needed width is compared according to which it is.
        EXPECT_LE(title->wordWrap() ? title->heightForWidth(title->width()) : title->sizeHint().width(),
                  title->wordWrap() ? title->height() : title->width());
        // In portrait the preview takes what the tabs leave.
        if (size.height() > size.width()) {
            // At 360 by 640 this gives 640 - 388 = 252. At 320 by 480 just 92 would be left, and
            // the minimum of 185 takes over.
            EXPECT_EQ(screen->previewContainer()->height(), std::max(185, size.height() - 44 - 44 - 300));
        }
    }
}

// Playback's pace and what it holds while the screen is shown.

TEST_F(ProjectScreenTest, PlaybackHandsOverOneFrameEvery33Milliseconds)
{
    makeProject(10);
    open();
    click(screen->controlButton(Screen::PlayPause));
    // The first frame has been handed over once the thread sleeps, so the index read next is the
    // start of a full wait.
    ASSERT_TRUE(testing_support::waitUntil([this] { return clock.sleepingThreads() > 0; }, testing_support::shortBound));
    const int index = screen->currentSequenceIndex();
    advance(0.030);
    EXPECT_EQ(screen->currentSequenceIndex(), index) << "the next frame came before 30 ms";
    advance(0.004);
    EXPECT_EQ(screen->currentSequenceIndex(), index + 1) << "no next frame after 34 ms";
    // The second wait is measured like the first. By now 64 ms have passed and the next frame is
    // due at 66, or at 67 if its wait began at the wake at 34; the last 4 ms reach 68 and cover
    // both.
    advance(0.030);
    EXPECT_EQ(screen->currentSequenceIndex(), index + 1);
    advance(0.004);
    EXPECT_EQ(screen->currentSequenceIndex(), index + 2);
}

TEST_F(ProjectScreenTest, TheIdleTimerIsOffWhileShownAndPlaybackStopsWhenTheScreenGoes)
{
    // One timer is shared by the whole process, so the screen has to give it back when it goes, by
    // whichever way it leaves.
    platform::IdleTimer& idle = platform::IdleTimer::shared();
    makeProject(10);
    open();
    EXPECT_TRUE(idle.isDisabled());
    click(screen->controlButton(Screen::PlayPause));
    ASSERT_TRUE(testing_support::waitUntil([this] { return clock.sleepingThreads() > 0; }, testing_support::shortBound));

    // A screen pushed over this one: playback ends at its next wake, the timer is back on.
    navigation.pushViewController(new platform::ViewController(), false);
    advance(0.1);
    EXPECT_FALSE(screen->isSequencePlaying());
    EXPECT_FALSE(idle.isDisabled());
    // A cleared playing flag doesn't prove that the thread has ended; no sleeper left on the clock
    // does.
    EXPECT_TRUE(testing_support::waitUntil([this] { return clock.sleepingThreads() == 0; }, testing_support::shortBound))
        << "the playback thread outlived the screen's disappearance";
    const int index = screen->currentSequenceIndex();
    // Half a second is about fifteen frames' worth of time, so a thread still running would have
    // moved the index.
    advance(0.5);
    EXPECT_EQ(screen->currentSequenceIndex(), index);

    navigation.popViewControllerAnimated(false);
    advance(0.1);
    // Coming back into view turns the idle timer off again, though playback stays stopped.
    EXPECT_TRUE(idle.isDisabled());
    click(screen->backItem());
    // The back step removes the screen, so the pointer is dropped before advance() deletes it; the
    // checks that follow ask just the shared timer.
    screen = nullptr;
    advance(1.0);
    EXPECT_FALSE(idle.isDisabled());
}

}  // namespace
}  // namespace project_testing
