// The render tab: what it shows, the frame-rate slider, the name field, the camera-roll
// note and one render at a time.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QWheelEvent>
#include <QTest>
#include <functional>

#include "ProjectFixture.h"
#include "app/ResignActive.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/UiLoader.h"
#include "project/MorvikEffectView.h"
#include "render/MorvikRenderThread.h"
#include "settings/MorvikSettingsViewController.h"
#include "render/MorvikRenderViewController.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

namespace project_testing {
namespace {

using Screen = MorvikProjectViewController;

// Fixes the render settings before a project opens, because the expected texts in these tests
// depend on them. openTab(), text() and notes() are the ways in: the first brings up the tab
// through a real tab click, the other two read what it then shows. Settings are shared by the
// whole process, so a key left behind would carry over into the next test.
class RenderTabTest : public ProjectFixture {
protected:
    RenderTabTest()
    {
        // These two values are what the first test expects to read back as "MP4" and "Medium
        // (5.000 kbps)".
        setSetting(QStringLiteral("renderencoder"), QStringLiteral("mp4"));
        setSetting(QStringLiteral("renderquality"), QStringLiteral("bitratemedium"));
        setSetting(QStringLiteral("renderending"), QStringLiteral("disabled"));
        // The camera-roll check must start off, since its test expects the first click to ask and
        // not to turn it off. The key goes into m_changed by hand because the tab writes it during
        // a test, without a call to setSetting() here.
        platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("copytoroll"));
        m_changed.append(QStringLiteral("copytoroll"));
    }
    ~RenderTabTest() override
    {
        // This body runs before the destructor of ProjectFixture and of the members, so the list
        // is still filled here. std::as_const keeps the loop from detaching the shared
        // QStringList.
        for (const QString& key : std::as_const(m_changed))
            platform::UserDefaults::standard().removeObjectForKey(key);
    }

    // Clicks the tab button, then asks the screen for its current content controller. The cast
    // gives null when the screen shows some other controller. A test that leaves the tab calls
    // this again and takes the pointer and the slider afresh.
    MorvikRenderViewController* openTab()
    {
        clickTab(Screen::RenderTab);
        return qobject_cast<MorvikRenderViewController*>(screen->contentController());
    }
    // A missing label reads as an empty string, so a wrong outlet name shows up as a failed text
    // comparison and not as a crash.
    static QString text(const MorvikRenderViewController* tab, const char* name)
    {
        const QLabel* label = tab->outlet<QLabel>(name);
        return label ? label->text() : QString();
    }
    // Looks only at direct children of the screen's view and drops the hidden ones, so an alert
    // that is still a child but no longer on show does not count as open.
    QList<MorvikWidgetAlert*> notes() const
    {
        QList<MorvikWidgetAlert*> shownNotes;
        for (MorvikWidgetAlert* alert : screen->view()->findChildren<MorvikWidgetAlert*>(QString(), Qt::FindDirectChildrenOnly)) {
            if (alert->isVisible())
                shownNotes.append(alert);
        }
        return shownNotes;
    }

private:
    // Keys the destructor removes again; a key that the code under test writes by itself has to be
    // added here.
    QStringList m_changed;
};

TEST_F(RenderTabTest, ShowsTheRangeAndDurationOfWhatWillBeRendered)
{
    // Frames count from 0 but the labels count from 1, so start 9 and end 58 read "10" and "59".
    // Both ends belong to the range: 58 - 9 + 1 = 50 frames at 25 a second last 2.00 secs, and 120
    // frames at 24 last 5.00.
    struct Case {
        int frames;
        bool trimming;
        int start;
        int end;
        const char* fps;
        const char* from;
        const char* to;
        const char* duration;
    };
    const Case cases[] = {
        {60, true, 9, 58, "25", "10", "59", "2.00 secs"},
        {120, false, 0, 119, "24", "1", "120", "5.00 secs"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.duration);
        // The rate is stored before the project opens and the range is set before the tab does, so
        // the tab has both when it first fills its labels.
        setSetting(QStringLiteral("renderfps"), QString::fromLatin1(c.fps));
        makeProject(c.frames, {16, 16});
        open();
        screen->setIsTrimming(c.trimming);
        screen->setTrimStartFrame(c.start);
        screen->setTrimEndFrame(c.end);
        MorvikRenderViewController* tab = openTab();
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(text(tab, "fromValue"), QString::fromLatin1(c.from));
        EXPECT_EQ(text(tab, "toValue"), QString::fromLatin1(c.to));
        EXPECT_EQ(text(tab, "duration"), QString::fromLatin1(c.duration));
        EXPECT_EQ(text(tab, "frameRate"), QString::fromLatin1(c.fps));
        EXPECT_EQ(int(tab->sliderValue()), QString::fromLatin1(c.fps).toInt());
        EXPECT_EQ(text(tab, "format"), QStringLiteral("MP4"));
        EXPECT_EQ(text(tab, "resolution"), QStringLiteral("720p"));
        EXPECT_EQ(text(tab, "quality"), QStringLiteral("Medium (5.000 kbps)"));
        // The range reads left to right: the first number, "to", the last number.
        const QLabel* fromValue = tab->outlet<QLabel>("fromValue");
        const QLabel* toText = tab->outlet<QLabel>("toText");
        const QLabel* toValue = tab->outlet<QLabel>("toValue");
        // The gaps are measured from the widths laid out for this case. The first number is "10"
        // in one case and "1" in the other, so the row has to follow its texts. x() is relative to
        // the parent, which makes the sums valid for labels that share one.
        EXPECT_EQ(toText->x(), fromValue->x() + fromValue->width() + 5);
        EXPECT_EQ(toValue->x(), toText->x() + toText->width() + 5);
    }
}

TEST_F(RenderTabTest, TheSliderShowsWholeFramesAndStoresThemWhenLetGo)
{
    setSetting(QStringLiteral("renderfps"), QStringLiteral("24"));
    makeProject(120, {16, 16});
    open();
    MorvikRenderViewController* tab = openTab();
    // The slider counts as dragged until setSliderDown(false), so the value set in between is a
    // passing one that may be shown but not stored.
    tab->slider()->setSliderDown(true);  // a drag
    // The fraction is cut off, not rounded: 12.8 shows as 12, where rounding would give 13. The
    // duration follows the cut value, 120 / 12 = 10.00 secs.
    tab->setSliderValue(12.8);
    EXPECT_EQ(text(tab, "frameRate"), QStringLiteral("12"));
    EXPECT_EQ(text(tab, "duration"), QStringLiteral("10.00 secs"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("renderfps")), QStringLiteral("24"));
    // Qt emits sliderReleased() from this call, just as it does when the mouse lets go of the
    // handle.
    tab->slider()->setSliderDown(false);  // let go
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("renderfps")), QStringLiteral("12"));
    // Going to another tab and back makes the render tab fill itself again, which shows that 12
    // comes from the stored setting and not from the old slider.
    clickTab(Screen::InfoTab);
    tab = openTab();
    EXPECT_EQ(MorvikRenderViewController::shownFrameRate(), 12);
    EXPECT_EQ(text(tab, "frameRate"), QStringLiteral("12"));
}

// Keys, the wheel and clicks can change a slider without a drag, so storing only at the end of a
// drag would lose them. Each case starts from a stored rate, makes one change and compares the
// label with the setting.
TEST_F(RenderTabTest, EveryChangeOfTheSliderIsStoredAsALetGoIs)
{
    makeProject(120, {16, 16});
    open();
    const auto stored = [] { return platform::UserDefaults::standard().stringForKey(QStringLiteral("renderfps")); };
    // Where the handle stands, from the style that draws it.
    const auto handleCentre = [](const QSlider* s) {
        const int length = s->style()->pixelMetric(QStyle::PM_SliderLength, nullptr, s);
        const int x = QStyle::sliderPositionFromValue(s->minimum(), s->maximum(), s->value(), s->width() - length);
        return QPoint(x + length / 2, s->height() / 2);
    };
    // The rates are text because the setting holds text and the label is compared with it
    // directly.
    struct Case {
        const char* name;
        const char* before;
        std::function<void(QSlider*)> change;
        const char* after;  // null: whatever the slider shows, as long as it moved
    };
    // Arrows move by 1 and the page keys by 5, so 24 goes to 25, 23 or 29, and 240 goes down to
    // 235. A click on the handle itself must leave 120 as it is. The lambda for it holds
    // handleCentre by reference, which works because both live until the loop ends.
    const Case cases[] = {
        {"Right", "24", [](QSlider* s) { QTest::keyClick(s, Qt::Key_Right); }, "25"},
        {"Left", "24", [](QSlider* s) { QTest::keyClick(s, Qt::Key_Left); }, "23"},
        {"Page Up", "24", [](QSlider* s) { QTest::keyClick(s, Qt::Key_PageUp); }, "29"},
        {"the wheel", "24",
         [](QSlider* s) {
             const QPointF at(s->width() / 2.0, s->height() / 2.0);
             // An angle of 120 is one notch of a common mouse wheel. How far that moves a Qt
             // slider depends on the system's scroll-lines setting, so this case names no expected
             // rate.
             QWheelEvent wheel(at, s->mapToGlobal(at), {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                               false);
             QCoreApplication::sendEvent(s, &wheel);
         },
         nullptr},
        {"a click on the groove", "24",
         [](QSlider* s) { QTest::mouseClick(s, Qt::LeftButton, {}, QPoint(s->width() - 4, s->height() / 2)); }, nullptr},
        {"a click on the handle", "120",
         [&handleCentre](QSlider* s) { QTest::mouseClick(s, Qt::LeftButton, {}, handleCentre(s)); }, "120"},
        {"Page Down from the top", "240", [](QSlider* s) { QTest::keyClick(s, Qt::Key_PageDown); }, "235"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        setSetting(QStringLiteral("renderfps"), QString::fromLatin1(c.before));
        // The detour over the info tab makes the next openTab() take up the rate just stored;
        // without it the slider would still stand where the previous case left it.
        clickTab(Screen::InfoTab);
        MorvikRenderViewController* tab = openTab();
        QSlider* s = tab->slider();
        EXPECT_EQ(text(tab, "frameRate"), QString::fromLatin1(c.before));
        c.change(s);
        const QString rate = text(tab, "frameRate");
        // With no fixed result, the change must at least have moved the slider, or the comparison
        // with the stored value below would prove nothing.
        if (c.after)
            EXPECT_EQ(rate, QString::fromLatin1(c.after));
        else
            EXPECT_NE(rate, QString::fromLatin1(c.before));
        EXPECT_EQ(stored(), rate);
        // A slider still held down would make the next change look like part of a drag.
        EXPECT_FALSE(s->isSliderDown());
    }
}

// Typing and pasting meet the limit of 15 in different ways. Of 17 typed characters the first 15
// stay, while a paste that would go over the limit is refused as a whole.
TEST_F(RenderTabTest, TheNameHoldsFifteenCharactersTypedOrPasted)
{
    makeProject(2);
    open();
    MorvikRenderViewController* tab = openTab();
    QLineEdit* field = tab->filenameInput();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("abcdefghijklmnopq"));
    EXPECT_EQ(field->text(), QStringLiteral("abcdefghijklmno"));

    field->clear();
    QTest::keyClicks(field, QStringLiteral("sunset"));
    QGuiApplication::clipboard()->setText(QStringLiteral("over the bay"));  // 6 + 12 = 18
    field->paste();
    // A plain maximum length on the field would have let in the first 9 pasted characters; here
    // the text must be exactly what it was before the paste.
    EXPECT_EQ(field->text(), QStringLiteral("sunset"));
    QGuiApplication::clipboard()->setText(QStringLiteral(" by me"));  // 6 + 6 = 12
    field->paste();
    EXPECT_EQ(field->text(), QStringLiteral("sunset by me"));
    // The controller's own reading of the name must agree with the field after a paste as well as
    // after typing.
    EXPECT_EQ(tab->filenameInputText(), QStringLiteral("sunset by me"));
}

// No on-screen keyboard takes room: the screen stays where it is.
TEST_F(RenderTabTest, TheProjectStaysInPlaceWhileTheNameEdits)
{
    makeProject(2);
    open();
    MorvikRenderViewController* tab = openTab();
    // Return comes first and leaving the tab last, because the tab is not opened again after it is
    // left and the next pass would need its field.
    for (bool leaveTab : {false, true}) {
        SCOPED_TRACE(leaveTab ? "leaving the tab" : "Return");
        tab->filenameInput()->setFocus();
        // Lets the focus change arrive before half a second passes on the test's clock, enough for
        // a slide of the screen to show in y() if one had begun.
        QCoreApplication::processEvents();
        advance(0.5);
        EXPECT_EQ(screen->view()->y(), 0);
        if (leaveTab) {
            clickTab(Screen::InfoTab);
        } else {
            QTest::keyClick(tab->filenameInput(), Qt::Key_Return);
            EXPECT_FALSE(tab->filenameInput()->hasFocus());
        }
        advance(0.5);
        EXPECT_EQ(screen->view()->y(), 0);
    }
}

// Turning the check on goes through a note and is stored only when that note is closed; turning it
// off is stored at once.
TEST_F(RenderTabTest, TheCameraRollCheckAsksFirstThenTurnsOffWithoutANote)
{
    makeProject(2);
    open();
    MorvikRenderViewController* tab = openTab();
    QAbstractButton* check = tab->cameraRollCheck();
    // The second round starts from a stored false where the first started from no key at all. The
    // note has to come both times, so it is tied to turning the check on and not to the first use.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        click(check);
        advance(0.5);
        QList<MorvikWidgetAlert*> shownNotes = notes();
        ASSERT_EQ(shownNotes.size(), 1);
        EXPECT_EQ(shownNotes[0]->titleLabel()->text(), QStringLiteral("Permission Request"));
        // The piece of text is chosen to span the paragraph break, so it checks that the two
        // newlines reach the label.
        EXPECT_TRUE(shownNotes[0]->messageLabel()->text().contains(QStringLiteral("finishes.\n\nIf you deny it")));
        EXPECT_EQ(shownNotes[0]->firstButton()->text(), QStringLiteral("Alright !"));
        // A checkable button turns itself on when clicked, so the tab has to hold it back until
        // the note is answered.
        EXPECT_FALSE(check->isChecked()) << "the check turned on before the note was closed";
        click(shownNotes[0]->firstButton());
        advance(0.5);
        EXPECT_TRUE(check->isChecked());
        EXPECT_TRUE(platform::UserDefaults::standard().boolForKey(QStringLiteral("copytoroll")));
        EXPECT_TRUE(tab->isCameraRollCheckSelected());

        click(check);
        advance(0.5);
        EXPECT_TRUE(notes().isEmpty());
        EXPECT_FALSE(check->isChecked());
        EXPECT_FALSE(platform::UserDefaults::standard().boolForKey(QStringLiteral("copytoroll")));
    }
}

TEST_F(RenderTabTest, OneRenderAtATimeAndCancelStopsIt)
{
    setSetting(QStringLiteral("renderfps"), QStringLiteral("10"));
    makeProject(20);
    open();
    MorvikRenderViewController* tab = openTab();
    // Starts the preview first, so that the render has something to stop.
    click(screen->controlButton(Screen::PlayPause));
    click(tab->outlet<QAbstractButton>("renderButton"));
    EXPECT_FALSE(screen->isSequencePlaying()) << "the preview plays on during the render";
    MorvikRenderThread* first = tab->renderThread();
    ASSERT_NE(first, nullptr);
    // The render runs on its own thread, so the test waits until it has really begun; a second
    // start or a cancel sent earlier would meet a different state.
    ASSERT_TRUE(testing_support::waitUntil([first] { return first->isRendering(); }));
    // Calls the button's action directly while the render is running. The same thread pointer
    // afterwards shows that no second render took its place.
    tab->renderEvent();
    EXPECT_EQ(tab->renderThread(), first);
    // Reports the progress panel as dismissed with its cancel code, without a click on the panel.
    // Canceling only marks the thread at first; that it stops is waited for below.
    tab->progressDismissedWithCode(MorvikRenderViewController::renderProgressCode, MorvikWidgetProgress::cancelCode);
    EXPECT_TRUE(first->isCanceled());
    // The render stops before its next frame.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        // The render waits on the test's clock, which stands still by itself. Each poll has to
        // move it on, or the thread would never leave its pause and notice the cancel.
        clock.advance(0.05);  // the pause after every frame
        return !first->isRendering();
    }));
    // Gives what follows the end of the render time to finish before the fixture is taken down.
    advance(1.0);
}

// Calls the same pause function twice, once with no render running and once during a render, to
// tell its plain log line from a real cancel.
TEST_F(RenderTabTest, ResigningActiveCancelsARenderAndReportsItFailed)
{
    setSetting(QStringLiteral("renderfps"), QStringLiteral("10"));
    makeProject(20);
    open();
    clickTab(Screen::EffectsTab);
    // Drops what opening the project logged, so the comparison below can ask for exactly one line.
    log.clear();
    pauseWorkBeforeResigningActive(navigation.viewControllers());
    EXPECT_EQ(log.lines(), QStringList{QStringLiteral("Render controller")});

    MorvikRenderViewController* tab = openTab();
    click(tab->outlet<QAbstractButton>("renderButton"));
    MorvikRenderThread* thread = tab->renderThread();
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(testing_support::waitUntil([thread] { return thread->isRendering(); }));
    pauseWorkBeforeResigningActive(navigation.viewControllers());
    EXPECT_TRUE(thread->isCanceled());
    // The alert needs time on the clock to come up. The search below covers all levels under the
    // view, and the last one found is taken as the newest.
    advance(0.5);
    const QList<MorvikWidgetAlert*> alerts = screen->view()->findChildren<MorvikWidgetAlert*>();
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_EQ(alerts.last()->titleLabel()->text(), QStringLiteral("Render Failed"));
    EXPECT_TRUE(testing_support::waitUntil([&] {
        clock.advance(0.05);  // the pause after every frame
        return !thread->isRendering();
    }));
    advance(1.0);
}

// The same warning is sent from two tabs. The number at the end of the log line is 0 from the trim
// tab and 1 from the render tab, where a running render is also ended.
TEST_F(RenderTabTest, AMemoryWarningStopsARenderOnlyFromTheRenderTab)
{
    setSetting(QStringLiteral("renderfps"), QStringLiteral("10"));
    makeProject(20);
    open();
    clickTab(Screen::TrimTab);
    screen->didReceiveMemoryWarning();
    EXPECT_TRUE(log.contains(QStringLiteral("Project memory warning 0")));

    MorvikRenderViewController* tab = openTab();
    click(tab->outlet<QAbstractButton>("renderButton"));
    MorvikRenderThread* thread = tab->renderThread();
    ASSERT_NE(thread, nullptr);
    ASSERT_TRUE(testing_support::waitUntil([thread] { return thread->isRendering(); }));
    screen->didReceiveMemoryWarning();
    EXPECT_TRUE(log.contains(QStringLiteral("Project memory warning 1")));
    EXPECT_TRUE(log.contains(QStringLiteral("Finishing due out of memory")));
    // The log line only says that the render is being ended; the thread itself still has to get
    // through its pause, so the clock is moved until it has.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        clock.advance(0.05);  // the pause after every frame
        return !thread->isRendering();
    }));
    advance(1.0);
}

TEST_F(RenderTabTest, TheSettingsButtonOpensTheSettingsWithABackButton)
{
    makeProject(2);
    open();
    MorvikRenderViewController* tab = openTab();
    click(tab->outlet<QAbstractButton>("settingsButton"));
    advance(1.0);
    auto* settingsScreen = qobject_cast<MorvikSettingsViewController*>(navigation.topViewController());
    ASSERT_NE(settingsScreen, nullptr);
    EXPECT_EQ(settingsScreen->backButton()->text(), QStringLiteral("Back"));
    // A value changed there shows when the tab shows again.
    setSetting(QStringLiteral("renderfps"), QStringLiteral("7"));
    navigation.popViewControllerAnimated(false);
    advance(1.0);
    // The same controller is back after the visit, not a new one, so the 7 below shows that it
    // refreshes its labels each time it reappears.
    EXPECT_EQ(screen->contentController(), tab);
    EXPECT_EQ(text(tab, "frameRate"), QStringLiteral("7"));
}

// Outlets are looked up by name at run time, so a renamed or retyped widget in an interface file
// would not fail the build. This test loads the files and compares names and classes, without a
// project or a fixture.
TEST(ProjectInterfaceFilesTest, HoldEveryOutletTheScreensUse)
{
    struct Case {
        const char* file;
        QList<std::pair<const char*, const char*>> outlets;
    };
    const Case cases[] = {
        {"ViewProject",
         {{"previewImage", "MorvikLayerView"}, {"previewProgress", "QProgressBar"}, {"previewContainer", "QWidget"},
          {"projectTabs", "QWidget"}, {"projectContainer", "QScrollArea"}, {"controlsContainer", "QWidget"},
          {"backItem", "QPushButton"}, {"navItem", "QLabel"}, {"portraitView", "QWidget"}, {"navigationBar", "QWidget"}}},
        {"ViewProjectRender",
         {{"formatTitle", "QLabel"}, {"format", "QLabel"}, {"resolutionTitle", "QLabel"}, {"resolution", "QLabel"},
          {"qualityTitle", "QLabel"}, {"quality", "QLabel"}, {"frameRateTitle", "QLabel"}, {"frameRate", "QLabel"},
          {"durationTitle", "QLabel"}, {"duration", "QLabel"}, {"slider", "QSlider"}, {"rangeTitle", "QLabel"},
          {"fromValue", "QLabel"}, {"toTitle", "QLabel"}, {"toText", "QLabel"}, {"toValue", "QLabel"},
          {"adjustSettings", "QLabel"}, {"copyRoll", "QLabel"}, {"renderButton", "QPushButton"},
          {"cameraRollCheck", "QPushButton"}, {"filenameInput", "QLineEdit"}, {"settingsButton", "QPushButton"},
          {"rangeRow", "QWidget"}}},
    };
    // Has to exist before the first load, since the loader can build a class such as
    // MorvikLayerView only once it is registered.
    MorvikProjectViewController registering;  // registers the app's own view classes
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        std::unique_ptr<QWidget> root(platform::UiLoader::load(QString::fromLatin1(c.file)));
        ASSERT_NE(root, nullptr);
        for (const auto& [name, className] : c.outlets) {
            const QObject* found = root->findChild<QObject*>(QString::fromLatin1(name));
            ASSERT_NE(found, nullptr) << name;
            // inherits() also accepts subclasses, so a widget may be more special than the class
            // listed but not less.
            EXPECT_TRUE(found->inherits(className)) << name << " is a " << found->metaObject()->className();
        }
    }
    // The tab buttons and the controls, by their codes in subview order.
    std::unique_ptr<QWidget> project(platform::UiLoader::load(QStringLiteral("ViewProject")));
    // Qt returns direct children in the order they were added, so index i is the position in the
    // interface file. Moving a tab button there without its code breaks the match.
    const QList<QAbstractButton*> tabs =
        project->findChild<QWidget*>(QStringLiteral("projectTabs"))->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(tabs.size(), 5);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(tabs.at(i)->property("tag").toInt(), i);
    const QList<QAbstractButton*> controls = project->findChild<QWidget*>(QStringLiteral("controlsContainer"))
                                                 ->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(controls.size(), 3);
    EXPECT_EQ(controls.at(0)->property("tag").toInt(), 0) << "the play button is not the first control";
    // The effects: six buttons with their four views, codes 1 to 6 in order.
    std::unique_ptr<QWidget> effects(platform::UiLoader::load(QStringLiteral("ViewProjectEffects")));
    const QList<MorvikEffectView*> buttons = effects->findChildren<MorvikEffectView*>(QString(), Qt::FindDirectChildrenOnly);
    ASSERT_EQ(buttons.size(), 6);
    // Effect codes start at 1, so the button at index 0 carries code 1, unlike the tab buttons,
    // whose codes start at 0.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(buttons.at(i)->tag(), i + 1);
        EXPECT_NE(buttons.at(i)->backView(), nullptr);
        EXPECT_NE(buttons.at(i)->checkView(), nullptr);
        EXPECT_NE(buttons.at(i)->thumbView(), nullptr);
        EXPECT_NE(buttons.at(i)->nameLabel(), nullptr);
    }
}

}  // namespace
}  // namespace project_testing
