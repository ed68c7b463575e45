// The progress panel: the style-0 sizing, Cancel's report and closing twice.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>

#include "HostedPanels.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetProgress.h"

namespace {

// Records each report and whether its panel had begun to close at that moment.
class ProgressListener : public QObject, public MorvikProgressProtocol {
public:
    struct Report {
        int progress;
        int button;
        bool panelWasClosing;
    };

    void progressDismissedWithCode(int progressCode, int buttonCode) override
    {
        // The panel pointer is null until show() has finished its set-up and again once the panel
        // is destroyed; such a report is recorded with panelWasClosing false instead of
        // dereferencing null.
        const MorvikWidgetProgress* reporting = panel;
        reports.append({progressCode, buttonCode, reporting && reporting->isClosing()});
    }

    // A QPointer turns null when its panel is destroyed, so a listener that outlives the panel
    // never reads a dangling pointer.
    QPointer<MorvikWidgetProgress> panel;
    QList<Report> reports;
};

class ProgressTest : public widgets_test::HostedPanels {
protected:
    // Set up as owners do: frame, texts, delegate, code and progress, added last.
    MorvikWidgetProgress* show(int style, const QString& message, ProgressListener* listener = nullptr, int code = 0)
    {
        MorvikWidgetProgress* panel = MorvikWidgetProgress::initWithStyle(style);
        EXPECT_NE(panel, nullptr);
        // Takes the host's rectangle as it is now, so a test that wants another screen shape must
        // resize the host before calling show().
        panel->setGeometry(host->rect());
        panel->titleLabel()->setText(QStringLiteral("Rendering Project"));
        panel->messageLabel()->setText(message);
        panel->setDelegate(listener);
        panel->setProgressCode(code);
        panel->setProgress(0.0);
        if (listener)
            listener->panel = panel;
        platform::addSubview(host.get(), panel);
        return panel;
    }

    // Searches the host's whole object tree by type, so it also finds panels a test holds no
    // pointer to.
    bool hostShowsAPanel() const { return !host->findChildren<MorvikWidgetProgress*>().isEmpty(); }
};

TEST_F(ProgressTest, StyleZeroShrinksToItsMessageCentredOverTheHost)
{
    struct Case {
        const char* what;
        QSize host;
        QString message;
        int points;
    };
    // The sentence has 60 characters with its trailing space, so eight repeats give 480, long
    // enough to force the smaller font in both orientations.
    const QString longMessage = QStringLiteral("Reading the frequencies of every second of the chosen song, ").repeated(8);
    const Case cases[] = {
        {"portrait, short", {360, 640}, QStringLiteral("Fetching Gallery"), 13},
        {"portrait, long", {360, 640}, longMessage, 8},
        {"landscape, long", {640, 360}, longMessage, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        host->resize(c.host);
        MorvikWidgetProgress* panel = show(0, c.message);
        QWidget* content = panel->contentView();
        const QRect message = panel->messageLabel()->geometry();

        // The short text keeps 13 points and the long one must drop to 8, in portrait as in
        // landscape.
        EXPECT_EQ(panel->messageLabel()->font().pointSize(), c.points);
        // The content must end exactly 10 below the message label: a label at y 50 with a height
        // of 40 asks for a content height of 100.
        EXPECT_EQ(content->height(), message.y() + message.height() + 10);
        // The centre is checked right after adding and again after 0.31 s, so a frame that is only
        // centred at one end of the opening animation fails.
        EXPECT_EQ(panel->popPanel()->frame()->geometry().center(), host->rect().center());
        advance(0.31);
        EXPECT_EQ(panel->popPanel()->frame()->geometry().center(), host->rect().center());
        // Deleted at once so that the next case resizes a host without a leftover panel.
        delete panel;
    }
}

TEST_F(ProgressTest, CancelReportsToItsOwnDelegateFirstAndThePanelIsGoneAfterThePopOut)
{
    struct Case {
        const char* what;
        int style;
        int code;
    };
    // Two styles with different codes show that the reported progress code is the one the owner
    // set and not a value tied to one style.
    const Case cases[] = {{"render", 2, 10}, {"upload", 1, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressListener owner;
        ProgressListener bystander;
        MorvikWidgetProgress* panel = show(c.style, QStringLiteral("Processing frame 3 of 40"), &owner, c.code);
        QPointer<MorvikWidgetProgress> panelAlive(panel);
        // A second panel with the same style and code lies over the first. Only the delegate tells
        // them apart, so a report sent by code or to the latest panel would reach the bystander.
        MorvikWidgetProgress* other = show(c.style, QStringLiteral("Uploading Progress 5%"), &bystander, c.code);
        QPointer<MorvikWidgetProgress> otherAlive(other);
        advance(0.31);

        // The click is delivered to the button widget itself, so it arrives although the other
        // panel covers the same area.
        QTest::mouseClick(panel->firstButton(), Qt::LeftButton);
        // An assertion that stops the test, because the next lines index the first report.
        ASSERT_EQ(owner.reports.size(), 1);
        EXPECT_EQ(owner.reports[0].progress, c.code);
        EXPECT_EQ(owner.reports[0].button, MorvikWidgetProgress::cancelCode);
        // The delegate must hear of the press before the panel starts to close, so it can still
        // use the panel in its handler.
        EXPECT_FALSE(owner.reports[0].panelWasClosing);
        EXPECT_TRUE(bystander.reports.isEmpty());

        // The two steps bracket the end of the pop-out: the panel still exists 0.29 s after the
        // press and is gone at 0.31 s.
        advance(0.29);
        EXPECT_FALSE(panelAlive.isNull());
        advance(0.02);
        EXPECT_TRUE(panelAlive.isNull());
        EXPECT_FALSE(otherAlive.isNull());
        // The second panel still has the bystander as its delegate, so it goes before that
        // listener leaves scope at the end of the pass.
        delete other;
    }
}

TEST_F(ProgressTest, ClosingTwiceLeavesNothingAndRaisesNoError)
{
    struct Case {
        const char* what;
        double ownerClosesAt;  // seconds after the Cancel press; negative: before it
        int reports;
    };
    // The expected count follows from who closes first: a Cancel that comes first reports once,
    // whereas a Cancel pressed after the owner began closing must stay silent.
    const Case cases[] = {
        {"owner closes after Cancel, during the pop-out", 0.1, 1},
        {"owner closes after Cancel, once it is gone", 0.5, 1},
        {"Cancel pressed while the owner's pop-out runs", -0.1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProgressListener listener;
        MorvikWidgetProgress* panel = show(1, QStringLiteral("Uploading Progress 40%"), &listener, 3);
        QPointer<MorvikWidgetProgress> panelAlive(panel);
        advance(0.31);
        // For -0.1 the owner closes, 0.1 s passes and Cancel is pressed. The pop-out is still
        // running then, so the button exists to receive the click.
        if (c.ownerClosesAt < 0) {
            panel->animateOutAndRemove();
            advance(-c.ownerClosesAt);
            QTest::mouseClick(panel->firstButton(), Qt::LeftButton);
        } else {
            QTest::mouseClick(panel->firstButton(), Qt::LeftButton);
            advance(c.ownerClosesAt);
            // At 0.1 s the panel is alive and gets a second close during its first; at 0.5 s it is
            // already destroyed, the QPointer is null and the call must be skipped.
            if (!panelAlive.isNull())
                panel->animateOutAndRemove();
        }
        // Longer than a whole pop-out, so it would also outlast one that the second close had
        // started afresh.
        advance(0.5);
        EXPECT_TRUE(panelAlive.isNull());
        // Looks in the host too, since the QPointer only vouches for the one panel it was given.
        EXPECT_FALSE(hostShowsAPanel());
        EXPECT_EQ(listener.reports.size(), c.reports);
    }
}

TEST_F(ProgressTest, CancelWithoutADelegateStillCloses)
{
    // Leaving out the listener passes a null delegate, so Cancel has nobody to report to and must
    // go straight on to closing.
    MorvikWidgetProgress* panel = show(2, QStringLiteral("Processing frame 1 of 2"));
    QPointer<MorvikWidgetProgress> panelAlive(panel);
    advance(0.31);
    QTest::mouseClick(panel->firstButton(), Qt::LeftButton);
    advance(0.31);
    EXPECT_TRUE(panelAlive.isNull());
}

TEST_F(ProgressTest, WhatAStyleLacksTakesNoProgress)
{
    // These panels are never added to a host, so the unique pointers own them and delete them when
    // the test ends.
    std::unique_ptr<MorvikWidgetProgress> reading(MorvikWidgetProgress::initWithStyle(0));
    std::unique_ptr<MorvikWidgetProgress> upload(MorvikWidgetProgress::initWithStyle(1));
    ASSERT_TRUE(reading && upload);
    // The waveform panel is given a Cancel title and a progress that show nowhere.
    reading->firstButton()->setText(QStringLiteral("  Cancel"));
    reading->progressBar()->setValue(0);
    reading->subLabel()->setText(QStringLiteral("unseen"));
    reading->setProgress(0.0);
    // Repeated calls must return the same object; otherwise a title set through one call would be
    // lost on the next.
    EXPECT_EQ(reading->firstButton(), reading->firstButton());
    for (QWidget* standIn : std::initializer_list<QWidget*>{reading->firstButton(), reading->progressBar(), reading->subLabel()})
        EXPECT_TRUE(standIn->isHidden());
    reading->resize(320, 480);
    // A child counts as visible only while its window is shown. Without this call the button check
    // below would pass for the wrong reason and the message check would fail.
    reading->show();
    EXPECT_FALSE(reading->firstButton()->isVisible());
    EXPECT_TRUE(reading->messageLabel()->isVisible());

    struct Case {
        double fraction;
        double shown;
    };
    // Covers a plain value and both ends of the clamp: 1.5 shows as full and -1.0 as empty.
    for (const Case c : {Case{0.25, 0.25}, Case{1.5, 1.0}, Case{-1.0, 0.0}}) {
        SCOPED_TRACE(c.fraction);
        upload->setProgress(c.fraction);
        const QProgressBar* bar = upload->progressBar();
        // Turns the bar's value back into a fraction of its own range, so the test does not depend
        // on the range chosen: 25 in 0 to 100 and 250 in 0 to 1000 both give 0.25.
        EXPECT_DOUBLE_EQ(double(bar->value() - bar->minimum()) / (bar->maximum() - bar->minimum()), c.shown);
    }
}

}  // namespace
