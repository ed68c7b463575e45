// The trim tab: handles placed from the range and dragged by the mouse within their
// rules, typed frame numbers kept within the range's rules, the switch, the preview
// following a dragged handle, the thumbnail strip, and the range reaching playback and
// the render tab.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

#include "../project/ProjectFixture.h"
#include "platform/net/ImageCache.h"
#include "project/MorvikLayerView.h"
#include "project/MorvikTrimViewController.h"
#include "render/MorvikRenderViewController.h"
#include "support/WaitUntil.h"

namespace project_testing {
namespace {

using Screen = MorvikProjectViewController;
using Handle = MorvikTrimViewController::Handle;

// These tests drive the tab with real mouse and key events and then compare the widgets with the
// range held by the screen. The screen counts frames from 0 and the fields from 1, so frame 3 is
// shown as "4". Handle positions are in the track's coordinates while a drag takes the tab view's,
// which is why tests add trackView()->x() to a target. Each test calls makeProject, open and
// openTrim in that order before it touches a control.
class TrimTabTest : public ProjectFixture {
protected:
    // Tests that leave the tab or open the screen again ask for the controller anew and do not
    // keep the old pointer.
    MorvikTrimViewController* openTrim()
    {
        clickTab(Screen::TrimTab);
        auto* tab = qobject_cast<MorvikTrimViewController*>(screen->contentController());
        EXPECT_NE(tab, nullptr);
        return tab;
    }
    // In the tab's view.
    static QPoint centreOf(const QWidget* handle, MorvikTrimViewController* tab)
    {
        return handle->mapTo(tab->view(), handle->rect().center());
    }
    // Presses on the handle, moves to x (in the tab's view) and releases there.
    static void drag(MorvikTrimViewController* tab, QWidget* handle, int x)
    {
        QWidget* view = tab->view();
        const QPoint from = centreOf(handle, tab);
        QTest::mousePress(handle, Qt::LeftButton, {}, handle->rect().center());
        QTest::mouseMove(view, QPoint(x, from.y()));
        QTest::mouseRelease(view, Qt::LeftButton, {}, QPoint(x, from.y()));
    }
    // Replaces the whole text of the field and commits it with the Done button.
    static void type(MorvikTrimViewController* tab, QLineEdit* field, const QString& text)
    {
        field->setFocus();
        // Lets whatever the focus change has queued run first, so that it cannot disturb the
        // selection made next.
        QCoreApplication::processEvents();
        field->selectAll();
        // Delete is needed for the empty case: keyClicks with no text sends no key, and the old
        // number would stay in the field.
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, text);
        tab->doneButton()->click();
    }
    // Waits until every picture of the strip has arrived, running the event loop on each try. An
    // empty strip counts as filled, so a caller that needs pictures checks their number itself.
    bool waitForStrip(MorvikTrimViewController* tab)
    {
        return testing_support::waitUntil([tab] {
            QCoreApplication::processEvents();
            const QList<MorvikLayerView*> thumbs = tab->thumbViews();
            return std::all_of(thumbs.begin(), thumbs.end(), [](const MorvikLayerView* t) { return !t->contents().isNull(); });
        });
    }
    // The distance a handle travels from the first frame to the last. Both handle widths are taken
    // off because the end handle's positions begin one start handle's width further right: on the
    // same frame the two handles touch instead of overlapping.
    int trackLength(MorvikTrimViewController* tab) const
    {
        return tab->trackView()->width() - tab->startTrim()->width() - tab->endTrim()->width();
    }
};

TEST_F(TrimTabTest, OpensOnTheWholeSequenceWithTrimmingOff)
{
    makeProject(12);
    open();
    MorvikTrimViewController* tab = openTrim();
    EXPECT_FALSE(tab->trimSwitch()->isChecked());
    EXPECT_EQ(tab->startFrame()->text(), QStringLiteral("1"));
    EXPECT_EQ(tab->endFrame()->text(), QStringLiteral("12"));
    EXPECT_EQ(tab->startTrim()->x(), 0);
    // The last frame puts the end handle at the start handle's width plus the whole track length,
    // which is the track's width less the end handle's own.
    EXPECT_EQ(tab->endTrim()->x(), tab->trackView()->width() - tab->endTrim()->width());
    EXPECT_EQ(tab->trimLabel()->text(), QStringLiteral("Trim"));
    EXPECT_EQ(tab->startFrameLabel()->text(), QStringLiteral("Start Frame"));
    EXPECT_EQ(tab->endFrameLabel()->text(), QStringLiteral("End Frame"));
}

// A typed number n becomes index n - 1, then the start is held between 0 and the end, and the end
// between the start and the last frame. So "15" as a start gives 14, is cut to the end 9 and shown
// as "10"; "2" as an end gives 1, is raised to the start 4 and shown as "5". Text without a
// leading number counts as 0, while "8 frames" counts as 8.
TEST_F(TrimTabTest, TypedFrameNumbersAreKeptWithinTheRange)
{
    const struct {
        const char* name;
        bool startField;
        const char* typed;
        int start, end;       // the range before, 0-based
        int wantStart, wantEnd;
        const char* shown;    // the field afterwards
    } cases[] = {
        {"start 0", true, "0", 2, 9, 0, 9, "1"},
        {"start empty", true, "", 2, 9, 0, 9, "1"},
        {"start not a number", true, "x7", 2, 9, 0, 9, "1"},
        {"start beyond the end", true, "15", 2, 9, 9, 9, "10"},
        {"start inside", true, "4", 2, 9, 3, 9, "4"},
        {"end below the start", false, "2", 4, 9, 4, 4, "5"},
        {"end 0", false, "0", 4, 9, 4, 4, "5"},
        {"end beyond the count", false, "1000", 4, 9, 4, 11, "12"},
        {"end inside", false, "7", 4, 9, 4, 6, "7"},
        {"end with a trailing word", false, "8 frames", 4, 9, 4, 7, "8"},
    };
    makeProject(12);
    open();
    MorvikTrimViewController* tab = openTrim();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Both ends are set again for every case, so no result depends on the case before it.
        screen->setTrimStartFrame(c.start);
        screen->setTrimEndFrame(c.end);
        QLineEdit* field = c.startField ? tab->startFrame() : tab->endFrame();
        type(tab, field, QString::fromLatin1(c.typed));
        EXPECT_EQ(screen->trimStartFrame(), c.wantStart);
        EXPECT_EQ(screen->trimEndFrame(), c.wantEnd);
        EXPECT_EQ(field->text(), QString::fromLatin1(c.shown));
        EXPECT_FALSE(field->hasFocus());
        ASSERT_NE(tab->numberPadBar(), nullptr);
        EXPECT_FALSE(tab->numberPadBar()->isVisible());
    }
    // The handles follow the typed range; typing does not move the preview.
    const float last = 11.0f;
    // The last case leaves the range at 4 to 7, the 4 set through the screen and not typed.
    // Fractions of a pixel are cut off: on a track length of 200 the start handle would stand at
    // 72 and the end handle at its neighbour's width plus 127.
    EXPECT_EQ(tab->startTrim()->x(), int(4.0f / last * float(trackLength(tab))));
    EXPECT_EQ(tab->endTrim()->x(), int(float(tab->startTrim()->width()) + 7.0f / last * float(trackLength(tab))));
    EXPECT_EQ(screen->currentSequenceIndex(), 0);
}

TEST_F(TrimTabTest, AnEighthCharacterCannotBeTyped)
{
    makeProject(3);
    open();
    MorvikTrimViewController* tab = openTrim();
    for (QLineEdit* field : {tab->startFrame(), tab->endFrame()}) {
        SCOPED_TRACE(field->objectName().toStdString());
        field->setFocus();
        field->selectAll();
        QTest::keyClick(field, Qt::Key_Delete);
        QTest::keyClicks(field, QStringLiteral("12345678"));
        // Read before Done is clicked, because committing 1234567 in a project of three frames
        // would replace the text with a number within the range.
        EXPECT_EQ(field->text(), QStringLiteral("1234567"));
        tab->doneButton()->click();
    }
}

TEST_F(TrimTabTest, EscapeAndReturnEndTheEditAndTheScreenNeverRises)
{
    makeProject(12);
    open();
    MorvikTrimViewController* tab = openTrim();
    // Return takes the typed value and Escape drops it, putting the old number back in the field.
    for (int key : {Qt::Key_Return, Qt::Key_Escape}) {
        SCOPED_TRACE(key == Qt::Key_Return ? "Return" : "Escape");
        // The Return pass leaves the start at 4; without this the Escape pass would not begin from
        // frame 1.
        screen->setTrimStartFrame(0);
        QLineEdit* field = tab->startFrame();
        field->setFocus();
        QCoreApplication::processEvents();
        ASSERT_NE(tab->numberPadBar(), nullptr);
        EXPECT_TRUE(tab->numberPadBar()->isVisible());
        // Gives a slide begun by the focus time to show, so that a y of 0 means the screen stayed
        // and not that it had yet to move.
        advance(0.5);
        EXPECT_EQ(screen->view()->y(), 0);
        field->selectAll();
        QTest::keyClicks(field, QStringLiteral("5"));
        QTest::keyClick(field, Qt::Key(key));
        advance(0.4);
        EXPECT_EQ(screen->view()->y(), 0);
        // A typed "5" is index 4 after Return; after Escape the start is still the 0 set above.
        EXPECT_EQ(screen->trimStartFrame(), key == Qt::Key_Return ? 4 : 0);
        EXPECT_EQ(field->text(), key == Qt::Key_Return ? QStringLiteral("5") : QStringLiteral("1"));
    }
    // Leaving the tab mid-edit leaves the screen where it was.
    tab->endFrame()->setFocus();
    QCoreApplication::processEvents();
    advance(0.5);
    // The edit is still open here, with neither Done nor a key to end it, so changing the tab has
    // to end it by itself.
    clickTab(Screen::InfoTab);
    advance(0.5);
    EXPECT_EQ(screen->view()->y(), 0);
}

TEST_F(TrimTabTest, TabTakesTheValueAndTheOtherFieldEditsWithTheDoneBarStillShown)
{
    makeProject(12);
    open();
    MorvikTrimViewController* tab = openTrim();
    QLineEdit* start = tab->startFrame();
    start->setFocus();
    QCoreApplication::processEvents();
    advance(0.5);
    start->selectAll();
    QTest::keyClicks(start, QStringLiteral("3"));
    // The key does two things at once: it commits "3" as index 2 and hands the focus to the end
    // field. As one field is still being edited, the bar with the Done button must not go away in
    // between.
    QTest::keyClick(start, Qt::Key_Tab);
    EXPECT_TRUE(tab->endFrame()->hasFocus());
    EXPECT_EQ(screen->trimStartFrame(), 2);
    advance(0.5);
    EXPECT_EQ(screen->view()->y(), 0);
    EXPECT_TRUE(tab->numberPadBar()->isVisible());
    tab->doneButton()->click();
    advance(0.4);
    EXPECT_EQ(screen->view()->y(), 0);
}

TEST_F(TrimTabTest, HandlesStopAtEachOtherAndAtTheTrackEnds)
{
    // With 21 frames the last index is 20, the factor used below to turn a position into a frame.
    makeProject(21);
    open();
    MorvikTrimViewController* tab = openTrim();
    QWidget* track = tab->trackView();
    QLabel* start = tab->startTrim();
    QLabel* end = tab->endTrim();
    const int left = track->x();

    // The end handle comes first to the middle, so that the start handle has something to run
    // into. The handle's left edge, not its centre, goes to the pointer.
    drag(tab, end, left + track->width() / 2);
    const int middle = end->x();
    EXPECT_EQ(middle, track->width() / 2);
    drag(tab, start, left + track->width() - 10);  // past the end handle, and off the track's end
    EXPECT_EQ(start->x(), 0) << "beyond the right end the start handle stays";
    // This target is 5 pixels right of the end handle's left edge but well within the track, so
    // the start handle is moved as far as it can go; the target before it lay too far right and
    // was ignored.
    drag(tab, start, left + middle + 5);
    EXPECT_EQ(start->x(), middle - start->width()) << "stops just left of the end handle";
    // The frame is read back from the position and rounded down: at 75 on a track length of 200 it
    // would be 0.375 * 20 = 7.5, so frame 7.
    EXPECT_EQ(screen->trimStartFrame(), int(float(start->x()) / float(trackLength(tab)) * 20.0f));
    drag(tab, end, left + 1);
    EXPECT_EQ(end->x(), start->x() + start->width()) << "stops just right of the start handle";
    EXPECT_LE(screen->trimStartFrame(), screen->trimEndFrame());
    // Unlike the start handle, the end handle dragged beyond the right end goes to the end of the
    // track.
    drag(tab, end, left + track->width() + 40);
    EXPECT_EQ(end->x(), track->width() - end->width());
    EXPECT_EQ(screen->trimEndFrame(), 20);
    EXPECT_EQ(tab->endFrame()->text(), QStringLiteral("21"));
    drag(tab, start, left - 40);
    EXPECT_EQ(start->x(), 0);
    EXPECT_EQ(screen->trimStartFrame(), 0);
    EXPECT_EQ(tab->startFrame()->text(), QStringLiteral("1"));
    EXPECT_EQ(tab->draggedHandle(), Handle::None);
    // The switch was never touched: dragging alone turns trimming on.
    EXPECT_TRUE(screen->isTrimming());
}

// The last index is 0 here, so a frame's share of the sequence would be 0 / 0; the handles must
// still get a place, and every place must give frame 0.
TEST_F(TrimTabTest, AOneFrameProjectKeepsItsHandlesAndMapsEveryPositionToFrameOne)
{
    makeProject(1);
    open();
    MorvikTrimViewController* tab = openTrim();
    EXPECT_EQ(tab->startFrame()->text(), QStringLiteral("1"));
    EXPECT_EQ(tab->endFrame()->text(), QStringLiteral("1"));
    EXPECT_EQ(tab->startTrim()->x(), 0);
    const int endAt = tab->endTrim()->x();
    drag(tab, tab->endTrim(), tab->trackView()->x() + tab->trackView()->width() / 2);
    EXPECT_EQ(screen->trimEndFrame(), 0);
    EXPECT_EQ(tab->endFrame()->text(), QStringLiteral("1"));
    drag(tab, tab->startTrim(), tab->trackView()->x() + 30);
    EXPECT_EQ(screen->trimStartFrame(), 0);
    EXPECT_EQ(tab->startFrame()->text(), QStringLiteral("1"));
    // The handle did move, though its frame could not change.
    EXPECT_NE(endAt, tab->endTrim()->x());
    type(tab, tab->endFrame(), QStringLiteral("9"));
    EXPECT_EQ(screen->trimEndFrame(), 0);
}

TEST_F(TrimTabTest, TheDraggedHandlesFrameShowsWhenPausedButNotWhilePlaying)
{
    makeProject(11);
    open();
    MorvikTrimViewController* tab = openTrim();
    // 65 hundredths of the way over 10 steps is 6.5, which rounds down to frame 6. Aiming between
    // two frames keeps a pixel lost in the division from changing the result.
    drag(tab, tab->endTrim(), tab->trackView()->x() + tab->startTrim()->width() + trackLength(tab) * 65 / 100);
    waitDrawn();
    EXPECT_EQ(screen->trimEndFrame(), 6);
    EXPECT_EQ(screen->currentSequenceIndex(), 6);
    EXPECT_TRUE(previewShows(6));

    // Looping keeps playback from ending during the drag below.
    screen->setIsLooping(true);
    click(screen->controlButton(Screen::PlayPause));
    ASSERT_TRUE(screen->isSequencePlaying());
    // Waits until a thread sleeps on the test clock, so that the location is not read in the
    // middle of a frame change.
    EXPECT_TRUE(testing_support::waitUntil([this] { return clock.sleepingThreads() > 0; }));
    const QUrl shownBefore = screen->currentFrameLocation();
    // The start handle's positions begin at the track's left edge, so no handle width is added: 35
    // hundredths of 10 is 3.5, frame 3.
    drag(tab, tab->startTrim(), tab->trackView()->x() + trackLength(tab) * 35 / 100);
    EXPECT_EQ(screen->trimStartFrame(), 3);
    EXPECT_EQ(tab->startFrame()->text(), QStringLiteral("4"));
    EXPECT_EQ(screen->currentFrameLocation(), shownBefore);
    // Looped playback does not end by itself, so it is stopped before the fixture is torn down.
    screen->pauseSequenceThread();
}

TEST_F(TrimTabTest, APressOnTheStripOrTheLabelsTurnsTrimmingOn)
{
    makeProject(4);
    open();
    for (int target = 0; target < 3; ++target) {
        SCOPED_TRACE(target);
        MorvikTrimViewController* tab = openTrim();
        // The previous pass turned trimming on. The screen's flag and the switch are both put
        // back, since both are checked after the press.
        screen->setIsTrimming(false);
        tab->trimSwitch()->setChecked(false);
        QWidget* pressed = target == 0   ? static_cast<QWidget*>(tab->thumbViews().at(2))
                           : target == 1 ? tab->trimLabel()
                                         : tab->startFrameLabel();
        QTest::mouseClick(pressed, Qt::LeftButton, {}, pressed->rect().center());
        EXPECT_TRUE(tab->trimSwitch()->isChecked());
        EXPECT_TRUE(screen->isTrimming());
        // A plain press moves no handle, so the range is still the whole sequence.
        EXPECT_EQ(screen->trimStartFrame(), 0);
        EXPECT_EQ(screen->trimEndFrame(), 3);
        clickTab(Screen::InfoTab);
    }
    // The switch turns it off again, and the tab shows it so on the next visit.
    MorvikTrimViewController* tab = openTrim();
    // The last pass of the loop left trimming on, and the state has outlived the visit to the info
    // tab.
    EXPECT_TRUE(tab->trimSwitch()->isChecked());
    click(tab->trimSwitch());
    EXPECT_FALSE(screen->isTrimming());
}

TEST_F(TrimTabTest, TheStripShowsFramesSpreadOverTheSequenceAndIsFreedOnLeaving)
{
    makeProject(11, {400, 300});
    open();
    MorvikTrimViewController* tab = openTrim();
    ASSERT_TRUE(waitForStrip(tab));
    const QList<MorvikLayerView*> thumbs = tab->thumbViews();
    // At least two pictures are needed, as the spread below divides by their number less one.
    ASSERT_GE(thumbs.size(), 2);
    for (int i = 0; i < thumbs.size(); ++i) {
        SCOPED_TRACE(i);
        const QImage picture = thumbs.at(i)->contents();
        EXPECT_LE(std::max(picture.width(), picture.height()), 150);
        // The first picture shows frame 0 and the last frame 10, with the others rounded down: of
        // five pictures the fourth would show 0.75 * 10 = 7.5, frame 7.
        const int frame = int(float(i) / float(thumbs.size() - 1) * 10.0f);
        EXPECT_TRUE(near(picture.pixelColor(picture.width() / 2, picture.height() / 2), colourOf(frame)));
    }
    // An entry that is not the strip's own makes the final count meaningful: it reaches 0 only if
    // leaving the tab empties the whole shared cache.
    QImage cached(8, 8, QImage::Format_RGBA8888);
    cached.fill(Qt::blue);
    platform::net::ImageCache::shared().insert(QStringLiteral("gallery thumbnail"), cached);
    clickTab(Screen::InfoTab);
    for (const MorvikLayerView* thumb : thumbs)
        EXPECT_TRUE(thumb->contents().isNull());
    EXPECT_EQ(platform::net::ImageCache::shared().count(), 0) << "the image loader's cache stays full";
}

TEST_F(TrimTabTest, ABrokenFrameLeavesItsPictureEmptyAndTheRestFilled)
{
    makeProject(6, {64, 36}, {0});
    open();
    MorvikTrimViewController* tab = openTrim();
    const QList<MorvikLayerView*> thumbs = tab->thumbViews();
    // waitForStrip would never succeed here because the first picture stays empty, so the last
    // one's arrival is the sign to look.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        QCoreApplication::processEvents();
        return !thumbs.last()->contents().isNull();
    }));
    EXPECT_TRUE(thumbs.first()->contents().isNull());
}

TEST_F(TrimTabTest, TheRangeReachesPlaybackAndTheRenderTabAndEndsWithTheScreen)
{
    makeProject(12);
    open();
    MorvikTrimViewController* tab = openTrim();
    // Typed 4 and 6 become indexes 3 and 5.
    type(tab, tab->startFrame(), QStringLiteral("4"));
    type(tab, tab->endFrame(), QStringLiteral("6"));
    // Typing leaves trimming off; had it turned trimming on, this click would turn it off and the
    // next check would fail.
    click(tab->trimSwitch());
    ASSERT_TRUE(screen->isTrimming());
    // At the end the preview goes back to the first frame of the range.
    EXPECT_EQ(play(4), (std::vector<int>{3, 4, 5, 3}));

    clickTab(Screen::RenderTab);
    auto* render = qobject_cast<MorvikRenderViewController*>(screen->contentController());
    ASSERT_NE(render, nullptr);
    EXPECT_EQ(render->view()->findChild<QLabel*>(QStringLiteral("fromValue"))->text(), QStringLiteral("4"));
    EXPECT_EQ(render->view()->findChild<QLabel*>(QStringLiteral("toValue"))->text(), QStringLiteral("6"));

    // Back on the trim tab the range is as it was; a new opening starts untrimmed.
    tab = openTrim();
    EXPECT_EQ(tab->startFrame()->text(), QStringLiteral("4"));
    EXPECT_EQ(tab->endFrame()->text(), QStringLiteral("6"));
    EXPECT_TRUE(tab->trimSwitch()->isChecked());
    open();
    tab = openTrim();
    EXPECT_FALSE(tab->trimSwitch()->isChecked());
    EXPECT_EQ(tab->startFrame()->text(), QStringLiteral("1"));
    EXPECT_EQ(tab->endFrame()->text(), QStringLiteral("12"));
}

TEST_F(TrimTabTest, EveryControlStaysInsideTheSmallestWindowInEitherShape)
{
    makeProject(5);
    for (QSize size : {QSize(320, 480), QSize(480, 320)}) {
        SCOPED_TRACE(size.width());
        // Resized before opening, so the screen is laid out for this size from the start.
        navigation.view()->resize(size);
        open();
        MorvikTrimViewController* tab = openTrim();
        QCoreApplication::processEvents();
        const QRect window = navigation.view()->rect();
        const QList<QWidget*> controls{tab->trimSwitch(), tab->trimLabel(), tab->startTrim(), tab->endTrim(),
                                       tab->startFrame(), tab->endFrame(), tab->startFrameLabel(), tab->endFrameLabel()};
        for (QWidget* control : controls) {
            SCOPED_TRACE(control->objectName().toStdString());
            // Mapped into the window's coordinates, because a control's own geometry is relative
            // to its parent.
            const QRect inWindow(control->mapTo(navigation.view(), QPoint(0, 0)), control->size());
            EXPECT_TRUE(window.contains(inWindow)) << inWindow.x() << "," << inWindow.y() << " " << inWindow.width()
                                                   << "x" << inWindow.height();
        }
        // In a narrow window the start field and the end label could run into each other while
        // both still lie within the window.
        EXPECT_FALSE(tab->startFrame()->geometry().intersects(tab->endFrameLabel()->geometry()));
        EXPECT_FALSE(tab->startFrameLabel()->geometry().intersects(tab->startFrame()->geometry()));
    }
}

}  // namespace
}  // namespace project_testing
