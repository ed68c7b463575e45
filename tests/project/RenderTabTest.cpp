// The render tab: what it shows, the frame-rate slider, the name field, the camera-roll
// note and one render at a time.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>

#include "ProjectFixture.h"
#include "app/ResignActive.h"
#include "platform/defaults/UserDefaults.h"
#include "render/MorvikRenderThread.h"
#include "render/MorvikRenderViewController.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

namespace project_testing {
namespace {

using Screen = MorvikProjectViewController;

class RenderTabTest : public ProjectFixture {
protected:
    RenderTabTest()
    {
        setSetting(QStringLiteral("renderencoder"), QStringLiteral("mp4"));
        setSetting(QStringLiteral("renderquality"), QStringLiteral("bitratemedium"));
        setSetting(QStringLiteral("renderending"), QStringLiteral("disabled"));
        platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("copytoroll"));
        m_changed.append(QStringLiteral("copytoroll"));
    }
    ~RenderTabTest() override
    {
        for (const QString& key : std::as_const(m_changed))
            platform::UserDefaults::standard().removeObjectForKey(key);
    }

    MorvikRenderViewController* openTab()
    {
        clickTab(Screen::RenderTab);
        return qobject_cast<MorvikRenderViewController*>(screen->contentController());
    }
    static QString text(const MorvikRenderViewController* tab, const char* name)
    {
        const QLabel* label = tab->outlet<QLabel>(name);
        return label ? label->text() : QString();
    }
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
    QStringList m_changed;
};

TEST_F(RenderTabTest, ShowsTheRangeAndDurationOfWhatWillBeRendered)
{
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
    tab->setSliderValue(12.8);
    EXPECT_EQ(text(tab, "frameRate"), QStringLiteral("12"));
    EXPECT_EQ(text(tab, "duration"), QStringLiteral("10.00 secs"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("renderfps")), QStringLiteral("24"));
    emit tab->slider()->sliderReleased();
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(QStringLiteral("renderfps")), QStringLiteral("12"));
    clickTab(Screen::InfoTab);
    tab = openTab();
    EXPECT_EQ(MorvikRenderViewController::shownFrameRate(), 12);
    EXPECT_EQ(text(tab, "frameRate"), QStringLiteral("12"));
}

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
    EXPECT_EQ(field->text(), QStringLiteral("sunset"));
    QGuiApplication::clipboard()->setText(QStringLiteral(" by me"));  // 6 + 6 = 12
    field->paste();
    EXPECT_EQ(field->text(), QStringLiteral("sunset by me"));
    EXPECT_EQ(tab->filenameInputText(), QStringLiteral("sunset by me"));
}

TEST_F(RenderTabTest, TheCameraRollCheckAsksFirstThenTurnsOffWithoutANote)
{
    makeProject(2);
    open();
    MorvikRenderViewController* tab = openTab();
    QAbstractButton* check = tab->cameraRollCheck();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        click(check);
        advance(0.5);
        QList<MorvikWidgetAlert*> shownNotes = notes();
        ASSERT_EQ(shownNotes.size(), 1);
        EXPECT_EQ(shownNotes[0]->titleLabel()->text(), QStringLiteral("Permission Request"));
        EXPECT_TRUE(shownNotes[0]->messageLabel()->text().contains(QStringLiteral("finishes.\n\nIf you deny it")));
        EXPECT_EQ(shownNotes[0]->firstButton()->text(), QStringLiteral("Alright !"));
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
    click(screen->controlButton(Screen::PlayPause));
    click(tab->outlet<QAbstractButton>("renderButton"));
    EXPECT_FALSE(screen->isSequencePlaying()) << "the preview plays on during the render";
    MorvikRenderThread* first = tab->renderThread();
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(testing_support::waitUntil([first] { return first->isRendering(); }));
    tab->renderEvent();
    EXPECT_EQ(tab->renderThread(), first);
    tab->progressDismissedWithCode(MorvikRenderViewController::renderProgressCode, MorvikWidgetProgress::cancelCode);
    EXPECT_TRUE(first->isCanceled());
    // The render stops before its next frame.
    EXPECT_TRUE(testing_support::waitUntil([&] {
        clock.advance(MorvikRenderThread::framePause());
        return !first->isRendering();
    }));
    advance(1.0);
}

TEST_F(RenderTabTest, ResigningActiveCancelsARenderAndReportsItFailed)
{
    setSetting(QStringLiteral("renderfps"), QStringLiteral("10"));
    makeProject(20);
    open();
    clickTab(Screen::EffectsTab);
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
    advance(0.5);
    const QList<MorvikWidgetAlert*> alerts = screen->view()->findChildren<MorvikWidgetAlert*>();
    ASSERT_FALSE(alerts.isEmpty());
    EXPECT_EQ(alerts.last()->titleLabel()->text(), QStringLiteral("Render Failed"));
    EXPECT_TRUE(testing_support::waitUntil([&] {
        clock.advance(MorvikRenderThread::framePause());
        return !thread->isRendering();
    }));
    advance(1.0);
}

}  // namespace
}  // namespace project_testing
