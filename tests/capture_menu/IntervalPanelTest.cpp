// The capture interval panel: what it opens with, the five-character value, the
// corrections and storage of Set, Stop Motion and Dismiss, and the Done bar while editing.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <QToolBar>

#include "PanelHost.h"
#include "capture/MorvikWidgetCaptureInterval.h"
#include "platform/ui/PopPanel.h"
#include "support/QtPrinters.h"

#include "platform/ui/KeyboardNavigation.h"

namespace {

using capture_menu_testing::PanelHost;

// Works the interval panel through its own field, segments and buttons, and records what it
// reports to its delegate. A test seeds the stored defaults, opens a panel, edits and closes it,
// then compares the field, the defaults and the recorded calls. The order matters: the panel takes
// up the defaults when it opens, and it closes by an animation that needs the clock to advance
// before it is gone.
class IntervalListener : public QObject, public MorvikIntervalWidgetProtocol {
public:
    // Records and stores nothing, so whatever the tests find in the defaults was written by the
    // panel itself.
    void intervalSelectedCallback(int value, const QString& timeScale) override
    {
        intervals.append({value, timeScale});
    }
    void setStopMotionMode(bool stopMotion) override { stopMotions.append(stopMotion); }

    QList<std::pair<int, QString>> intervals;
    QList<bool> stopMotions;
};

class IntervalPanelTest : public PanelHost {
protected:
    // Points panel and alive at the new widget, so the helpers below act on the panel opened last.
    MorvikWidgetCaptureInterval* open()
    {
        MorvikWidgetCaptureInterval* widget = MorvikWidgetCaptureInterval::init();
        // EXPECT and not ASSERT, because ASSERT returns without a value and cannot be used in a
        // function that returns one.
        EXPECT_NE(widget, nullptr);
        widget->setDelegate(&listener);
        panel = show(widget);
        alive = panel;
        return widget;
    }
    QAbstractButton* button(const char* name) const { return panel->findChild<QAbstractButton*>(QString::fromLatin1(name)); }
    int selectedSegment() const
    {
        const QList<QAbstractButton*> segments = panel->segments();
        for (int i = 0; i < segments.size(); ++i)
            if (segments[i]->isChecked())
                return i;
        // No segment checked is told apart from segment 0.
        return -1;
    }
    void press(const char* name)
    {
        QTest::mouseClick(button(name), Qt::LeftButton);
        // Long enough for the closing animation, so after a button that closes the panel, the
        // panel pointer must not be used again.
        advance(0.3);
    }

    IntervalListener listener;
    // Not cleared when the panel closes; ask alive whether it still exists.
    MorvikWidgetCaptureInterval* panel = nullptr;
    QPointer<MorvikWidgetCaptureInterval> alive;  // null once the panel has gone
};

TEST_F(IntervalPanelTest, OpensWithTheStoredIntervalAndUnit)
{
    struct Case {
        const char* storedScale;
        int expectedSegment;
    };
    // An unknown unit leaves the file's selection, which is seconds.
    const Case cases[] = {{"milliseconds", 0}, {"seconds", 1}, {"minutes", 2}, {"hours", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.storedScale);
        // Written before open(), since the panel takes its value and segment from the defaults as
        // it opens.
        defaults().setInteger(250, QStringLiteral("captureinterval"));
        defaults().setString(QString::fromLatin1(c.storedScale), QStringLiteral("capturetimescale"));
        open();
        EXPECT_EQ(panel->valueField()->text(), QStringLiteral("250"));
        EXPECT_EQ(selectedSegment(), c.expectedSegment);
        EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("contentTitle"))->text(), QStringLiteral("Capture Interval"));
        EXPECT_EQ(panel->findChild<QLabel*>(QStringLiteral("motionTitle"))->text(), QStringLiteral("Stop Motion"));
        panel->animateOutAndRemove();
        advance(0.3);
        EXPECT_TRUE(alive.isNull());
    }
}

TEST_F(IntervalPanelTest, SegmentTitlesAreAbbreviatedFromNineCharacters)
{
    // Up to eight characters stay as they are. Nine keep the first and last four around one dot,
    // so Sekundenx loses its n and reads Seku.denx. Ten or more get two dots, so Milisegundos
    // reads Mili..ndos. The result is therefore never longer than ten characters.
    const std::pair<const char*, const char*> cases[] = {
        {"Millisecs", "Mill.secs"}, {"Seconds", "Seconds"}, {"Minutes", "Minutes"},
        {"Milisegundos", "Mili..ndos"}, {"Sekundenx", "Seku.denx"}, {"Sekundenxy", "Seku..enxy"}, {"Abcdefgh", "Abcdefgh"}};
    for (const auto& [title, shown] : cases)
        EXPECT_EQ(MorvikWidgetCaptureInterval::resizeSegmentIfNeeded(QString::fromLatin1(title)), QString::fromLatin1(shown))
            << title;
    open();
    QStringList titles;
    for (QAbstractButton* segment : panel->segments())
        titles.append(segment->text());
    EXPECT_EQ(titles, QStringList({"Mill.secs", "Seconds", "Minutes"}));
}

TEST_F(IntervalPanelTest, TheValueTakesAtMostFiveCharacters)
{
    open();
    QLineEdit* field = panel->valueField();
    field->clear();
    QTest::keyClicks(field, QStringLiteral("123456"));
    // The sixth key is dropped and the five already typed stay.
    EXPECT_EQ(field->text(), QStringLiteral("12345"));
    // A paste that would make it longer is refused whole.
    field->setText(QStringLiteral("12"));
    field->end(false);
    field->insert(QStringLiteral("3456"));
    // 2 + 4 characters would make six, so nothing is inserted, not even the part that would fit.
    // The 2 + 3 below make exactly five and are taken.
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    field->insert(QStringLiteral("345"));
    EXPECT_EQ(field->text(), QStringLiteral("12345"));
}

TEST_F(IntervalPanelTest, SetCorrectsStoresAndReportsTheInterval)
{
    struct Case {
        const char* typed;
        int segment;
        int value;  // stored, shown and reported
        const char* timeScale;
    };
    // Text without a usable number, zero and negative values become 1, and 12ab keeps its leading
    // 12. Milliseconds have a higher floor: 5 and 50 both become 100, while 100 itself passes
    // unchanged. 99999 is the largest value five characters can hold and is not lowered.
    const Case cases[] = {
        {"", 1, 1, "seconds"},          {"0", 2, 1, "minutes"},       {"abc", 1, 1, "seconds"},
        {"-7", 1, 1, "seconds"},        {"50", 0, 100, "milliseconds"}, {"100", 0, 100, "milliseconds"},
        {"99999", 2, 99999, "minutes"}, {"12ab", 1, 12, "seconds"},   {"5", 0, 100, "milliseconds"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        // The listener outlives each panel, so the calls of the case before would otherwise be
        // counted again.
        listener.intervals.clear();
        open();
        panel->valueField()->setText(QString::fromLatin1(c.typed));
        panel->segments()[c.segment]->click();
        // Clicked without press(), which would let the closing animation finish: the next line
        // still reads the corrected value from the field.
        QTest::mouseClick(button("setButton"), Qt::LeftButton);
        EXPECT_EQ(panel->valueField()->text(), QString::number(c.value));
        EXPECT_EQ(defaults().integerForKey(QStringLiteral("captureinterval")), c.value);
        EXPECT_EQ(defaults().stringForKey(QStringLiteral("capturetimescale")), QString::fromLatin1(c.timeScale));
        ASSERT_EQ(listener.intervals.size(), 1);
        EXPECT_EQ(listener.intervals[0], std::make_pair(c.value, QString::fromLatin1(c.timeScale)));
        advance(0.3);
        EXPECT_TRUE(alive.isNull());
    }
    EXPECT_TRUE(listener.stopMotions.isEmpty());
}

TEST_F(IntervalPanelTest, ReturnInTheFieldSetsAndEscapeDismisses)
{
    // Installed before the keys are sent, so it is in place for both Return and Escape.
    platform::KeyboardNavigation::install();
    open();
    panel->valueField()->setText(QStringLiteral("42"));
    panel->segments()[1]->click();
    QTest::keyClick(panel->valueField(), Qt::Key_Return);
    ASSERT_EQ(listener.intervals.size(), 1);
    EXPECT_EQ(listener.intervals[0], std::make_pair(42, QStringLiteral("seconds")));
    advance(0.3);
    EXPECT_TRUE(alive.isNull());

    // Replaces the 42 that Return has just stored. If Escape stored the typed 7, the 5 expected at
    // the end would be gone.
    defaults().setInteger(5, QStringLiteral("captureinterval"));
    open();
    panel->valueField()->setText(QStringLiteral("7"));
    QTest::keyClick(panel->valueField(), Qt::Key_Escape);
    advance(0.3);
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(listener.intervals.size(), 1);
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("captureinterval")), 5);
}

TEST_F(IntervalPanelTest, StopMotionAndDismissStoreNothing)
{
    defaults().setInteger(7, QStringLiteral("captureinterval"));
    defaults().setString(QStringLiteral("minutes"), QStringLiteral("capturetimescale"));
    open();
    // Typed but never set: it differs from the stored 7, so a panel that saved on its way out
    // would be noticed.
    panel->valueField()->setText(QStringLiteral("3"));
    press("motionButton");
    EXPECT_EQ(listener.stopMotions, QList<bool>({true}));
    EXPECT_TRUE(alive.isNull());

    open();
    panel->valueField()->setText(QStringLiteral("3"));
    press("cancelButton");
    EXPECT_TRUE(alive.isNull());
    // Still the one call from the first half, so Dismiss reported no stop motion of its own.
    EXPECT_EQ(listener.stopMotions.size(), 1);
    EXPECT_TRUE(listener.intervals.isEmpty());
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("captureinterval")), 7);
    EXPECT_EQ(defaults().stringForKey(QStringLiteral("capturetimescale")), QStringLiteral("minutes"));
}

TEST_F(IntervalPanelTest, WithoutADelegateSetStillStores)
{
    // Built without open(), which would set the listener as the delegate.
    MorvikWidgetCaptureInterval* widget = MorvikWidgetCaptureInterval::init();
    panel = show(widget);
        alive = panel;
    widget->valueField()->setText(QStringLiteral("42"));
    press("setButton");
    EXPECT_EQ(defaults().integerForKey(QStringLiteral("captureinterval")), 42);
}

TEST_F(IntervalPanelTest, EditingShowsTheDoneBarAndThePanelStaysWholeWhereItStands)
{
    // No on-screen keyboard to make room for: the panel does not rise, not even in
    // the smallest landscape window.
    for (const QSize& size : {QSize(360, 640), QSize(480, 320)}) {
        SCOPED_TRACE(size.width());
        // Resized before the panel opens, so its resting place belongs to this window size.
        host->resize(size);
        open();
        QWidget* content = panel->popPanel()->frame();
        const QRect rest = content->geometry();
        // Sent by hand, so the panel reacts even when the test window is not the active one.
        QFocusEvent focusIn(QEvent::FocusIn);
        QCoreApplication::sendEvent(panel->valueField(), &focusIn);
        advance(0.5);
        EXPECT_EQ(content->geometry(), rest);
        EXPECT_TRUE(host->rect().contains(content->geometry()));
        QToolBar* bar = panel->numberPadBar();
        ASSERT_NE(bar, nullptr);
        EXPECT_TRUE(bar->isVisible());
        // Both rectangles start at the panel's own origin, so equal bottoms put the bar on the
        // panel's lower edge.
        EXPECT_EQ(bar->geometry().bottom(), panel->rect().bottom());
        // Done ends the editing: the bar goes.
        panel->dismissKeyboard();
        // The focus came from an event sent by hand, so its loss is sent the same way.
        QFocusEvent focusOut(QEvent::FocusOut);
        QCoreApplication::sendEvent(panel->valueField(), &focusOut);
        advance(0.5);
        EXPECT_EQ(content->geometry(), rest);
        // The bar is hidden and not deleted, which is why the pointer taken earlier can still be
        // asked.
        EXPECT_FALSE(bar->isVisible());
        press("cancelButton");
    }
}

}  // namespace
