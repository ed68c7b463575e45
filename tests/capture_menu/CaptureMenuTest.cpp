// The capture menu: its texts, the slide-off touch rule, what a running capture
// refuses, a capture from start to stored project, the ends without a project, stop
// motion and the clap trigger, and the layout by orientation.
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "MenuScreen.h"
#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/StoreKeys.h"
#include "capture/MorvikCaptureAlertTexts.h"
#include "capture/MorvikCaptureThread.h"
#include "capture/MorvikClapTrigger.h"
#include "capture/MorvikWidgetCaptureInterval.h"
#include "capture/MorvikWidgetCaptureMore.h"
#include "capture/MorvikWidgetCaptureResolution.h"
#include "platform/camera/CaptureSession.h"
#include "platform/media/MeteringRecorder.h"
#include "platform/media/SyntheticAudioInput.h"
#include "project/MorvikProjectViewController.h"
#include "support/QtPrinters.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetToast.h"

namespace {

using capture_menu_testing::MenuScreen;
using Item = MorvikCaptureMenu::Item;

// The stored directories of every project, with their frame counts. (Projects made in
// the same second share a directory name.)
QMultiMap<QString, int> storedProjects()
{
    // Read from the store on each call, so a count taken before a step can be compared with one
    // taken after it. Objects of another type are skipped. A multimap keeps both entries when two
    // projects share a directory, where a plain map would lose one.
    QMultiMap<QString, int> projects;
    for (auto* object : ProjectStore::shared().managedObjectContext()->fetch(StoreKeys::Projects, {StoreKeys::timestamp, true}))
        if (auto* stored = dynamic_cast<ProjectRecord*>(object))
            projects.insert(stored->directory(), int(stored->frames().size()));
    return projects;
}

TEST(CaptureMenuTexts, ElapsedTimeReadsMinutesAndSecondsOrHours)
{
    struct Case {
        double seconds;
        int frames;
        bool stopMotion;
        const char* label;
        const char* item;
    };
    // Fractions are cut, not rounded: 3725.9 is 3600 + 120 + 5.9, which reads 01:02:05. The label
    // shows hours only from 3600 seconds and does not wrap them at a day, so 90000 reads 25:00:00.
    // The item text has no hours at all, so 3600 reads 00:00 there. In stop motion the label is
    // only the frame count, while the item text still tells the time: 77 is 01:17.
    const Case cases[] = {
        {3725.9, 37, false, "01:02:05 37F", "02:05"},
        {59.9, 5, false, "00:59 5F", "00:59"},
        {0.0, 0, false, "00:00 0F", "00:00"},
        {3599.99, 100, false, "59:59 100F", "59:59"},
        {3600.0, 100, false, "01:00:00 100F", "00:00"},
        {90000.0, 2, false, "25:00:00 2F", "00:00"},
        {77.0, 12, true, "12F", "01:17"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(MorvikCaptureMenu::elapsedLabel(c.seconds, c.frames, c.stopMotion), QString::fromLatin1(c.label)) << c.seconds;
        EXPECT_EQ(MorvikCaptureMenu::elapsedItemLabel(c.seconds), QString::fromLatin1(c.item)) << c.seconds;
    }
}

TEST(CaptureMenuTexts, IntervalsReadWithTheirUnitWord)
{
    // The unit is singular for 1 alone. A unit the menu does not know, as hours here, leaves the
    // number with its trailing space and no word.
    const std::tuple<int, const char*, const char*> cases[] = {
        {1, "seconds", "1 sec"},       {5, "seconds", "5 secs"},  {100, "milliseconds", "100 msecs"},
        {1, "milliseconds", "1 msec"}, {3, "minutes", "3 mins"},  {1, "minutes", "1 min"},
        {7, "hours", "7 "},
    };
    for (const auto& [value, timeScale, text] : cases)
        EXPECT_EQ(MorvikCaptureMenu::intervalLabel(value, QString::fromLatin1(timeScale)), QString::fromLatin1(text));
}

class CaptureMenuTest : public MenuScreen {
protected:
    // Finds the alerts that refuse a change by their title. One that is animating out is still on
    // screen, so it is left out; otherwise a refusal already dismissed would be counted with the
    // next one.
    QList<MorvikWidgetAlert*> refusals() const
    {
        QList<MorvikWidgetAlert*> found;
        for (MorvikWidgetAlert* alert : shownOnScreen<MorvikWidgetAlert>())
            if (alert->titleLabel() && alert->titleLabel()->text() == QStringLiteral("Capture is running") && !alert->isClosing())
                found.append(alert);
        return found;
    }
    void closePanels()
    {
        for (MorvikModalPanel* panel : shownOnScreen<MorvikModalPanel>())
            panel->animateOutAndRemove();
        // Removal is animated and runs on the test's clock. Without this step the old panel would
        // still be found by the next count.
        advance(0.4);
    }
    // Null while no capture exists and again after it has ended, so a test must copy what it needs
    // from the project before it stops the capture.
    ProjectRecord* project() const { return thread() ? thread()->currentProject() : nullptr; }
};

TEST_F(CaptureMenuTest, StartsWithItsTextsShown)
{
    EXPECT_EQ(label(Item::CaptureItem), QStringLiteral("Capture"));
    EXPECT_EQ(label(Item::FramesItem), QStringLiteral("100 msecs"));
    EXPECT_EQ(label(Item::CancelItem), QStringLiteral("Cancel"));
    EXPECT_EQ(label(Item::MoreItem), QStringLiteral("More"));
    EXPECT_TRUE(menu->isVisible());
    EXPECT_FALSE(menu->isStopMotion());
    // Red for Capture and Continue only.
    EXPECT_TRUE(menu->itemLabel(Item::CaptureItem)->styleSheet().contains(QColor::fromHsvF(3.0 / 360, 0.88, 0.92).name()));
    EXPECT_TRUE(menu->itemLabel(Item::CancelItem)->styleSheet().contains(QStringLiteral("#ffffff")));
    // Called directly, with no capture behind it: the frames item changes from the interval to the
    // count, with the singular at 1.
    menu->didCapturedFrame(1);
    EXPECT_EQ(label(Item::FramesItem), QStringLiteral("1 frame"));
    menu->didCapturedFrame(2);
    EXPECT_EQ(label(Item::FramesItem), QStringLiteral("2 frames"));
}

TEST_F(CaptureMenuTest, AFingerThatSlidesOffRunsNothing)
{
    const QPoint more = centreOf(Item::MoreItem);
    const QPoint off = centreOf(Item::CancelItem);
    press(more);
    EXPECT_TRUE(menu->isItemHighlighted(Item::MoreItem));
    moveTo(off);
    EXPECT_FALSE(menu->isItemHighlighted(Item::MoreItem));
    // The touch belongs to the item it began on, so the item now under the finger does not light
    // up.
    EXPECT_FALSE(menu->isItemHighlighted(Item::CancelItem));
    moveTo(more);
    EXPECT_TRUE(menu->isItemHighlighted(Item::MoreItem));
    moveTo(off);
    release(off);
    EXPECT_FALSE(menu->isItemHighlighted(Item::MoreItem));
    EXPECT_TRUE(shownOnScreen<MorvikWidgetCaptureMore>().isEmpty());
    EXPECT_TRUE(screenIsShown());

    // Slid back and lifted inside, it runs.
    press(more);
    moveTo(off);
    moveTo(more);
    release(more);
    EXPECT_FALSE(menu->isItemHighlighted(Item::MoreItem));
    EXPECT_EQ(shownOnScreen<MorvikWidgetCaptureMore>().size(), 1);
}

TEST_F(CaptureMenuTest, EachItemOpensItsPanelWhileNoCaptureExists)
{
    tap(Item::FramesItem);
    EXPECT_EQ(shownOnScreen<MorvikWidgetCaptureInterval>().size(), 1);
    closePanels();
    tap(Item::ResolutionItem);
    EXPECT_EQ(shownOnScreen<MorvikWidgetCaptureResolution>().size(), 1);
    closePanels();
    tap(Item::MoreItem);
    EXPECT_EQ(shownOnScreen<MorvikWidgetCaptureMore>().size(), 1);
    // With no capture there is nothing to protect, so none of the three taps may have been
    // refused.
    EXPECT_TRUE(refusals().isEmpty());
}

TEST_F(CaptureMenuTest, ItemTextsShrinkToFitANarrowWindowInsteadOfBeingCut)
{
    struct Case {
        Item item;
        const char* text;
    };
    const Case cases[] = {{Item::FramesItem, "Stop Motion"}, {Item::ResolutionItem, "Full Sensor"},
                          {Item::FramesItem, "12 frames"}, {Item::CaptureItem, "Continue"}};
    for (const QSize size : {QSize(320, 480), QSize(360, 640), QSize(480, 320)}) {
        navigation.view()->resize(size);
        // Lets the posted resize and layout events arrive, so the widths measured below belong to
        // the new size.
        QCoreApplication::processEvents();
        for (const Case& c : cases) {
            SCOPED_TRACE((QString::fromLatin1(c.text) + QStringLiteral(" at %1").arg(size.width())).toStdString());
            menu->changeLabelFromMenu(int(c.item), QString::fromLatin1(c.text), QString());
            const QLabel* text = menu->itemLabel(int(c.item));
            // Measured with the font the label ended up with, so a text that was cut or left too
            // large fails here. The two checks after it keep the label inside its item and the
            // font from shrinking below the smallest size allowed.
            EXPECT_LE(text->fontMetrics().horizontalAdvance(text->text()), text->width());
            EXPECT_TRUE(menu->item(int(c.item))->rect().contains(text->geometry()));
            EXPECT_GE(text->font().pointSizeF(), MorvikCaptureMenu::smallestLabelPointSize);
        }
    }
}

TEST_F(CaptureMenuTest, AFocusedItemRunsOnSpaceOrReturn)
{
    const std::pair<Item, Qt::Key> cases[] = {{Item::FramesItem, Qt::Key_Space}, {Item::MoreItem, Qt::Key_Return}};
    for (const auto& [item, key] : cases) {
        SCOPED_TRACE(int(item));
        QWidget* it = menu->item(int(item));
        ASSERT_TRUE(it);
        EXPECT_TRUE(it->focusPolicy() & Qt::TabFocus);
        QTest::keyClick(it, key);
        advance(0.5);
        // The sum lets one check serve both items: Space on the frames item opens the interval
        // panel, Return on the More item opens the other, and neither key may open both.
        EXPECT_EQ(shownOnScreen<MorvikWidgetCaptureInterval>().size() + shownOnScreen<MorvikWidgetCaptureMore>().size(), 1u);
        closePanels();
    }
}

TEST_F(CaptureMenuTest, GoingBackLeavesOnlyAScreenWithoutACapture)
{
    MorvikCaptureViewController* shown = screen.data();
    ASSERT_NE(shown, nullptr);
    tap(Item::CaptureItem);
    advance(0.1);
    EXPECT_TRUE(shown->goBack());  // taken, and nothing done
    advance(1.0);
    // A true result from goBack() means only that the request was handled. The screen staying on
    // top, with the capture still running, shows that it was held back.
    EXPECT_EQ(navigation.topViewController(), shown);
    EXPECT_TRUE(thread()->isCapturing());
}

TEST_F(CaptureMenuTest, CancelBeforeACaptureLeavesTheScreen)
{
    tap(Item::CancelItem);
    advance(1.0);
    EXPECT_EQ(navigation.topViewController(), below);
}

TEST_F(CaptureMenuTest, ARunningCaptureRefusesChanges)
{
    struct Case {
        Item item;
        bool refusedRunning;
        bool refusedPaused;
        const char* message;
    };
    // Pausing lifts the refusal for the interval and the More settings, but not for the
    // resolution, which stays fixed as long as the capture exists.
    const Case cases[] = {
        {Item::FramesItem, true, false, "You can't change the interval while capturing"},
        {Item::ResolutionItem, true, true, "You can't change the resolution while capturing"},
        {Item::MoreItem, true, false, "You can't change these settings while capturing"},
    };
    tap(Item::CaptureItem);
    ASSERT_NE(thread(), nullptr);
    // The order matters: the first pass uses the capture as started, and the second tap on the
    // capture item, made only in the second pass, pauses it.
    for (bool paused : {false, true}) {
        if (paused)
            tap(Item::CaptureItem);
        ASSERT_EQ(thread()->isPaused(), paused);
        for (const Case& c : cases) {
            SCOPED_TRACE(c.message);
            tap(c.item);
            const bool refused = paused ? c.refusedPaused : c.refusedRunning;
            const QList<MorvikWidgetAlert*> shown = refusals();
            ASSERT_EQ(shown.size(), refused ? 1 : 0);
            if (refused) {
                EXPECT_EQ(shown[0]->messageLabel()->text(), QString::fromLatin1(c.message));
                EXPECT_EQ(shown[0]->firstButton()->text(), QStringLiteral("  Ok"));
            } else {
                // A change that is not refused must open its panel; an item that merely did
                // nothing would fail here.
                EXPECT_EQ(shownOnScreen<MorvikModalPanel>().size(), 1);
            }
            closePanels();
        }
    }
}

TEST_F(CaptureMenuTest, ACaptureRunsToAStoredProject)
{
    tap(Item::CaptureItem);
    ASSERT_NE(thread(), nullptr);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_EQ(label(Item::CancelItem), QStringLiteral("Stop"));
    const QImage stopIcon(QStringLiteral(":/images/MediaStop.png"));
    ASSERT_FALSE(stopIcon.isNull());
    // Both sides are brought to one format, because images of different formats can compare as
    // unequal even when their pixels look the same.
    EXPECT_EQ(menu->itemIcon(Item::CancelItem)->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
              stopIcon.convertToFormat(QImage::Format_ARGB32));
    // Four steps of 0.1 seconds at the interval of 100 msecs, added to the frame taken at the
    // start, make the five frames expected below.
    for (int i = 0; i < 4; ++i)
        advance(0.1);
    ASSERT_NE(project(), nullptr);
    // Copied now, because stopping drops the thread and project() returns null from then on.
    const QString directory = project()->directory();
    const QString folder = AppFolders::fileURLInLibrary(directory).toLocalFile();
    EXPECT_EQ(label(Item::FramesItem), QStringLiteral("5 frames"));
    tap(Item::CancelItem);
    // The thread is given up as soon as Stop is tapped, before the clock moves on for the change
    // of screen.
    EXPECT_EQ(thread(), nullptr);
    advance(1.0);
    // The project opens over the capture screen, which stays below it.
    const auto* opened = qobject_cast<MorvikProjectViewController*>(navigation.topViewController());
    ASSERT_NE(opened, nullptr);
    ASSERT_NE(opened->projectData(), nullptr);
    EXPECT_EQ(opened->projectData()->directory(), directory);
    // The stack is the screen below at 0, the capture screen at 1 and the project on top. value()
    // gives null instead of asserting if the stack is shorter.
    EXPECT_EQ(navigation.viewControllers().value(1), screen.data());
    const QStringList files = QDir(folder).entryList(QDir::Files, QDir::Name);
    EXPECT_TRUE(files.contains(QStringLiteral("thumbnail.jpg")));
    EXPECT_TRUE(files.contains(QStringLiteral("Image1.jpg")));
    EXPECT_TRUE(files.contains(QStringLiteral("Image5.jpg")));
    // Asks whether one of the entries has five frames, since another project may share this
    // directory name.
    EXPECT_TRUE(storedProjects().values(directory).contains(5));
}

TEST_F(CaptureMenuTest, StopBeforeTheFirstFrameThrowsTheProjectAway)
{
    // A camera that gives nothing: the project is made, but no frame is stored.
    MorvikCaptureViewController* shown = screen.data();
    ASSERT_NE(shown, nullptr);
    shown->captureSession()->stopRunning();
    tap(Item::CaptureItem);
    advance(0.1);
    ASSERT_NE(project(), nullptr);
    const QString directory = project()->directory();
    const QString folder = AppFolders::fileURLInLibrary(directory).toLocalFile();
    EXPECT_TRUE(QDir(folder).exists());
    // Taken as a count to compare with, not assumed to be one, because other projects can be
    // stored under the same directory name. The stop must lower it by exactly one.
    const qsizetype stored = storedProjects().count(directory);
    tap(Item::CancelItem);
    advance(1.0);
    EXPECT_EQ(navigation.topViewController(), below);
    // Both halves of the project have to go: the folder on disk here, and the record in the store
    // in the next check.
    EXPECT_FALSE(QDir(folder).exists());
    EXPECT_EQ(storedProjects().count(directory), stored - 1);
}

TEST_F(CaptureMenuTest, AFailedProjectLeavesTheScreenOnceAfterTheAlert)
{
    // Called directly, so the alert is tested without making a project fail first.
    menu->createErrorAlert(platform::WriteCause::Unknown);
    advance(0.4);
    const QList<MorvikWidgetAlert*> alerts = shownOnScreen<MorvikWidgetAlert>();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->titleLabel()->text(), QStringLiteral("Error on content"));
    EXPECT_TRUE(alerts[0]->messageLabel()->text().endsWith(QStringLiteral(".\n\nSorry for the inconvenience !")));
    QTest::mouseClick(alerts[0]->firstButton(), Qt::LeftButton);
    // A capture ended twice must not take the screen below with it.
    menu->didFinishedCapturing(nullptr);
    advance(1.0);
    EXPECT_EQ(navigation.topViewController(), below);
    // One controller left means that the two endings, the alert's button and didFinishedCapturing,
    // took a single screen off the stack between them.
    EXPECT_EQ(navigation.viewControllers().size(), 1);
}

// A known cause is told in its own words, never as an error to report.
TEST_F(CaptureMenuTest, WriteFailuresAreToldByTheirCause)
{
    using Texts = MorvikCaptureAlertTexts::Texts;
    const struct {
        Texts texts;
        const char* title;
        const char* begins;
    } cases[] = {
        {MorvikCaptureAlertTexts::projectFailed(platform::WriteCause::NoSpace), "Capture not started",
         "There is not enough free space on the disk"},
        {MorvikCaptureAlertTexts::projectFailed(platform::WriteCause::ReadOnly), "Capture not started",
         "Projects cannot be changed: the data folder"},
        {MorvikCaptureAlertTexts::capturePaused(platform::WriteCause::NoSpace), "Capture paused",
         "The disk is full, so no more frames can be stored. The frames captured so far are kept."},
        {MorvikCaptureAlertTexts::capturePaused(platform::WriteCause::ReadOnly), "Capture paused",
         "The project folder cannot be written"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.begins);
        EXPECT_EQ(c.texts.title, QString::fromLatin1(c.title));
        // Only the beginning is compared, so the rest of a message is free to vary.
        EXPECT_TRUE(c.texts.message.startsWith(QString::fromLatin1(c.begins))) << c.texts.message.toStdString();
        // Searches the whole message, not just the part compared above. The search is
        // case-sensitive.
        EXPECT_FALSE(c.texts.message.contains(QStringLiteral("report")));
    }
}

TEST_F(CaptureMenuTest, TheFullDiskAlertLeavesThePausedCaptureOnItsScreen)
{
    menu->showCapturePausedAlert(platform::WriteCause::NoSpace);
    advance(0.4);
    const QList<MorvikWidgetAlert*> alerts = shownOnScreen<MorvikWidgetAlert>();
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0]->titleLabel()->text(), QStringLiteral("Capture paused"));
    // The same cause has a different text when a project cannot be made, so this also checks that
    // the menu picked the wording for a paused capture.
    EXPECT_EQ(alerts[0]->messageLabel()->text(), MorvikCaptureAlertTexts::capturePaused(platform::WriteCause::NoSpace).message);
    QTest::mouseClick(alerts[0]->firstButton(), Qt::LeftButton);
    advance(1.0);
    // Closing this alert must not leave the screen, unlike the alert for a failed project: the
    // paused capture and its frames are still there to be stopped or continued.
    EXPECT_EQ(navigation.topViewController(), screen.data());
    EXPECT_TRUE(shownOnScreen<MorvikWidgetAlert>().isEmpty());
}

TEST_F(CaptureMenuTest, StopMotionWithoutAWorkingMicrophoneShowsNoClapHint)
{
    // An input that exists but refuses to start, which is a different case from having no input at
    // all.
    struct NoMicrophone : platform::AudioLevelInput {
        bool start(const QAudioFormat&, platform::PeakMeter&) override { return false; }
        void stop() override {}
    };
    // Set before the capture begins, because starting a stop motion capture is what makes the
    // trigger ask for an input.
    platform::MeteringRecorder::setInputFactory([] { return std::make_unique<NoMicrophone>(); });
    menu->setStopMotionMode(true);
    tap(Item::CaptureItem);
    advance(0.1);
    EXPECT_FALSE(MorvikClapTrigger::isListening());
    // The hint would ask for a clap that nothing can hear.
    EXPECT_TRUE(shownOnScreen<MorvikWidgetToast>().isEmpty());
    EXPECT_TRUE(thread()->isPaused());  // the capture itself goes on by the capture item
}

TEST_F(CaptureMenuTest, StopMotionPausesAfterEachFrameAndHearsClaps)
{
    platform::MeteringRecorder::setInputFactory([] {
        // A single segment at full level, so the sound is already loud when listening begins and
        // there is no silence to wait through.
        return std::make_unique<platform::SyntheticAudioInput>(QList<platform::SyntheticAudioInput::Segment>{{1.0, 1.0}});
    });
    menu->setStopMotionMode(true);
    EXPECT_EQ(label(Item::FramesItem), QStringLiteral("Stop Motion"));
    tap(Item::CaptureItem);
    advance(0.1);
    EXPECT_TRUE(menu->isVisible());
    EXPECT_TRUE(MorvikClapTrigger::isListening());
    // The first frame has been taken and the capture has paused itself after it, which is why the
    // capture item now offers Continue.
    EXPECT_TRUE(thread()->isPaused());
    EXPECT_EQ(label(Item::CaptureItem), QStringLiteral("Continue"));
    EXPECT_EQ(shownOnScreen<MorvikWidgetToast>().size(), 1);  // "Clap to take a picture"
    tap(Item::CaptureItem);
    EXPECT_EQ(label(Item::CaptureItem), QStringLiteral("Pause"));
    advance(1.0);  // a paused capture looks again once a second
    // One frame from the start and one from Continue. The capture then pauses again without
    // another tap.
    EXPECT_EQ(thread()->capturedFrames(), 2);
    EXPECT_EQ(label(Item::CaptureItem), QStringLiteral("Continue"));
    // A held loud sound is a clap within the guard's 101 ticks: it resumes the capture,
    // which takes its still within the second after.
    for (int i = 0; i < 200 && thread()->capturedFrames() == 2; ++i)
        advance(MorvikClapTrigger::tickInterval);
    // The loop ends at the third frame or after 200 ticks. That covers the guard's 101 ticks and
    // leaves 99 for the resumed capture to take its still. A count still at 2 means that no clap
    // was acted on.
    EXPECT_EQ(thread()->capturedFrames(), 3);
    EXPECT_TRUE(thread()->isPaused());

    // An interval chosen while paused ends stop motion for the rest of the capture.
    tap(Item::FramesItem);
    // value(0) gives null when no panel is shown, so the ASSERT below reports it instead of the
    // list access failing.
    auto* panel = shownOnScreen<MorvikWidgetCaptureInterval>().value(0);
    ASSERT_NE(panel, nullptr);
    panel->valueField()->setText(QStringLiteral("1"));
    // Segment 1 is seconds, which together with the typed 1 gives the "1 sec" expected on the
    // frames item.
    panel->segments()[1]->click();
    QTest::mouseClick(panel->findChild<QPushButton*>(QStringLiteral("setButton")), Qt::LeftButton);
    EXPECT_FALSE(menu->isStopMotion());
    EXPECT_EQ(label(Item::FramesItem), QStringLiteral("1 sec"));
    tap(Item::CaptureItem);
    advance(1.0);
    advance(1.0);
    // Two seconds at one frame a second pass without the pause that stop motion would make after
    // the first, so the count goes from 3 to at least 5.
    EXPECT_FALSE(thread()->isPaused());
    EXPECT_GE(thread()->capturedFrames(), 5);
    // The listening ends with the capture.
    tap(Item::CancelItem);
    EXPECT_FALSE(MorvikClapTrigger::isListening());
    // The factory is static and would outlive this test, so the synthetic input is taken out
    // again.
    platform::MeteringRecorder::setInputFactory({});
}

TEST_F(CaptureMenuTest, LaysItselfOutByOrientation)
{
    QWidget* host = menu->parentWidget();
    menu->adjustLayoutToOrientation(1);
    // Orientation 1 gives a bar 60 high along the bottom edge. Items are 72 wide and laid from the
    // left, so Cancel, in the fourth place, starts at 3 * 72 = 216.
    EXPECT_EQ(menu->geometry(), QRect(0, host->height() - 60, host->width(), 60));
    EXPECT_EQ(menu->item(Item::CancelItem)->geometry(), QRect(3 * 72, 0, 72, 60));

    // Resized before the call, because the layout is worked out from the host's size at that
    // moment.
    host->resize(640, 360);
    menu->adjustLayoutToOrientation(3);
    // Orientation 3 gives a strip 90 wide down the left edge, as tall as the host. Items are
    // stacked 60 high, so Cancel starts at 3 * 60 = 180.
    EXPECT_EQ(menu->geometry(), QRect(0, 0, 90, 360));
    EXPECT_EQ(menu->item(Item::CancelItem)->geometry(), QRect(0, 180, 90, 60));
    EXPECT_TRUE(menu->item(0)->styleSheet().contains(QStringLiteral("x1: 0.6")));
}

}  // namespace
