// The alert: its report before the pop-out, the rating prompt's follow-up, and the
// fitting of texts at pop-in.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDesktopServices>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QUrl>
#include <functional>

#include "support/AnalyticsEvents.h"
#include "HostedPanels.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/KeyboardNavigation.h"
#include "platform/ui/PopPanel.h"
#include "support/QtPrinters.h"
#include "widgets/MorvikStoreReview.h"
#include "widgets/MorvikWidgetAlert.h"

namespace {

// Catches the pages the app asks the system to open.
class PageCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls.append(url); }
};

// Records each report and whether the alert had begun to close at that moment.
class AlertListener : public QObject, public MorvikAlertProtocol {
public:
    struct Report {
        int response;
        int button;
        bool alertWasClosing;
    };

    // Runs inside the alert's own call, so isClosing() tells whether the pop-out had begun before
    // the report. An alert that is unset or already deleted is recorded as not closing.
    void alertDismissedWithResponse(int responseCode, int buttonCode) override
    {
        const MorvikWidgetAlert* reporting = alert;
        reports.append({responseCode, buttonCode, reporting && reporting->isClosing()});
    }

    // Becomes null by itself when the alert is deleted, so the listener can outlive the alert it
    // watches.
    QPointer<MorvikWidgetAlert> alert;
    QList<Report> reports;
};

using ButtonOf = std::function<QPushButton*(const MorvikWidgetAlert&)>;
// The case tables are built before any alert exists, so they hold these getters and fetch the
// button from each alert once it is made.
const ButtonOf first = [](const MorvikWidgetAlert& a) { return a.firstButton(); };
const ButtonOf second = [](const MorvikWidgetAlert& a) { return a.secondButton(); };
const ButtonOf third = [](const MorvikWidgetAlert& a) { return a.thirdButton(); };

// Six repeats make the text too long for its label even at the smallest font size, so that both
// the shrinking and the growing of the label come into play.
const QString longMessage = QStringLiteral(
    "The capture could not go on because the camera stopped answering; everything taken so far is kept in "
    "the project, and you can go on from the gallery once the camera is back. ").repeated(6);

class AlertTest : public widgets_test::HostedPanels {
protected:
    void SetUp() override
    {
        // Qt calls the handler by its name, "open", which is why PageCatcher needs a real slot.
        // URLs with the review page's scheme then land in `pages` instead of leaving the test.
        QDesktopServices::setUrlHandler(reviewScheme(), &pages, "open");
        // The defaults are shared by the whole process, so an answer stored by an earlier test
        // would otherwise be taken for this one's.
        platform::UserDefaults::standard().removeObjectForKey(QStringLiteral("userrate"));
        // The event list is shared and keeps growing; newEvents() returns what comes after this
        // mark.
        eventsBefore = testing_support::analyticsEvents().size();
    }
    // `pages` is destroyed with the fixture right after this, and Qt must not keep a handler that
    // points to it.
    void TearDown() override { QDesktopServices::unsetUrlHandler(reviewScheme()); }
    static QString reviewScheme() { return MorvikStoreReview::pageURL().scheme(); }

    // Built, given the host's frame and added, as owners do.
    static MorvikWidgetAlert* makeAlert(int style)
    {
        MorvikWidgetAlert* alert = MorvikWidgetAlert::initWithStyle(style);
        EXPECT_NE(alert, nullptr);
        return alert;
    }
    // The frame is set first, so the alert already has its full size when it joins the host. Tests
    // read fitted fonts and frames straight after this call, without advancing the time.
    void add(MorvikWidgetAlert* alert)
    {
        alert->setGeometry(host->rect());
        platform::addSubview(host.get(), alert);
    }
    // The extra hundredth of a second carries the alert just past the end of its pop-in, so that a
    // press meets it at rest.
    MorvikWidgetAlert* showAtRest(int style)
    {
        MorvikWidgetAlert* alert = makeAlert(style);
        add(alert);
        advance(platform::PopPanel::duration + 0.01);
        return alert;
    }

    static void press(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }
    QStringList newEvents() const { return testing_support::analyticsEvents().mid(eventsBefore); }
    static QVariant storedRating()
    {
        return platform::UserDefaults::standard().objectForKey(QStringLiteral("userrate"));
    }

    PageCatcher pages;
    qsizetype eventsBefore = 0;
};

// The times bracket the pop-out: 0.29 s after the press the alert is still a child of the host,
// and at 0.29 + 0.02 = 0.31 s it has been deleted. The report has to come before both, while the
// alert is not yet closing, so that a delegate can still use it.
TEST_F(AlertTest, ReportsToTheDelegateBeforePoppingOutThenGoes)
{
    struct Case {
        int style;
        ButtonOf button;
    };
    const Case cases[] = {{0, first}, {1, first}, {1, second}, {2, first}, {2, second}, {2, third}, {6, first}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        AlertListener listener;
        MorvikWidgetAlert* alert = makeAlert(c.style);
        // The alert deletes itself after its pop-out; the raw pointer would dangle then, while
        // this one turns null.
        QPointer<MorvikWidgetAlert> alive(alert);
        listener.alert = alert;
        alert->setDelegate(&listener);
        alert->setResponseCode(12);
        add(alert);
        advance(0.31);

        QPushButton* button = c.button(*alert);
        // The expected code is the button's own tag, so the test holds whatever numbers a style
        // gives its buttons.
        const int code = button->property("tag").toInt();
        press(button);
        ASSERT_EQ(listener.reports.size(), 1);
        EXPECT_EQ(listener.reports[0].response, 12);
        EXPECT_EQ(listener.reports[0].button, code);
        EXPECT_FALSE(listener.reports[0].alertWasClosing);
        EXPECT_TRUE(alert->isClosing());

        advance(0.29);
        ASSERT_FALSE(alive.isNull());
        EXPECT_EQ(alert->parentWidget(), host.get()) << "still fading out over its host";
        advance(0.02);
        EXPECT_TRUE(alive.isNull());
        // The mark is set once in SetUp, so this covers the events of all the cases run so far.
        EXPECT_TRUE(newEvents().isEmpty()) << "only the rating prompt logs";
    }
}

TEST_F(AlertTest, TheKeyboardAnswersWithTheCodesOfTheButtons)
{
    platform::KeyboardNavigation::install();
    // Without an active window QApplication has no focus widget, and the keys would go to the host
    // instead of to a button.
    host->activateWindow();
    struct Case {
        int style;
        QList<int> keys;  // to the focused widget, as the keyboard sends them
        ButtonOf answers;
    };
    // Return answers with the first button until the focus is moved. Escape takes the last button
    // listed for the style: first in style 0, second in 1, third in 2. Backtab from the first
    // button wraps round to the third.
    const Case cases[] = {
        {0, {Qt::Key_Return}, first},  {0, {Qt::Key_Escape}, first},
        {1, {Qt::Key_Return}, first},  {1, {Qt::Key_Escape}, second},
        {2, {Qt::Key_Enter}, first},   {2, {Qt::Key_Escape}, third},
        {6, {Qt::Key_Return}, first},
        // Tab moves the focus on within the alert; Return presses the focused button.
        {1, {Qt::Key_Tab, Qt::Key_Return}, second},
        {2, {Qt::Key_Tab, Qt::Key_Tab, Qt::Key_Return}, third},
        {2, {Qt::Key_Backtab, Qt::Key_Return}, third},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(QStringLiteral("style %1, keys %2").arg(c.style).arg(c.keys.size()).toStdString());
        AlertListener listener;
        MorvikWidgetAlert* alert = makeAlert(c.style);
        listener.alert = alert;
        alert->setDelegate(&listener);
        alert->setResponseCode(7);
        add(alert);
        advance(0.31);

        for (int key : c.keys) {
            // Asked again for every key, because a Tab before it has moved the focus.
            QWidget* focused = QApplication::focusWidget();
            QTest::keyClick(focused ? focused : host.get(), Qt::Key(key));
        }
        // One report for the whole sequence: the Tab keys on the way must not answer.
        ASSERT_EQ(listener.reports.size(), 1);
        EXPECT_EQ(listener.reports[0].response, 7);
        EXPECT_EQ(listener.reports[0].button, c.answers(*alert)->property("tag").toInt());
        // Lets this alert leave before the next case adds its own, which would otherwise compete
        // with it for the focus.
        advance(0.31);
    }
}

TEST_F(AlertTest, WithoutALivingDelegateItClosesAndReportsNothing)
{
    for (const bool hadOne : {false, true}) {
        SCOPED_TRACE(hadOne);
        auto listener = std::make_unique<AlertListener>();
        MorvikWidgetAlert* alert = makeAlert(1);
        QPointer<MorvikWidgetAlert> alive(alert);
        if (hadOne)
            alert->setDelegate(listener.get());
        // Destroys the listener before the alert is shown. In the second round the alert has been
        // given this listener, so delegate() reading null shows that the alert does not keep a
        // dangling pointer.
        listener.reset();
        EXPECT_EQ(alert->delegate(), nullptr);
        add(alert);
        advance(0.31);

        press(alert->firstButton());
        advance(0.31);
        EXPECT_TRUE(alive.isNull());
    }
}

// The event is logged at the press itself, but the stored answer and the review page wait for the
// end of the pop-out: nothing at 0.1 + 0.19 = 0.29 s, both present at 0.31 s.
TEST_F(AlertTest, TheRatingPromptStoresTheAnswerAndOpensTheReviewPageAfterItsPopOut)
{
    struct Case {
        const char* what;
        ButtonOf button;
        const char* event;
        bool rated;
    };
    // "Later" has to come first: it stores nothing, whereas "Rate Now" leaves a value behind that
    // would break the check that no rating is stored during the pop-out.
    const Case cases[] = {
        {"Later", second, "RATE DISMISS LATER", false},
        {"Rate Now", first, "RATE DISMISS NOW", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Moved forward for each case, so that the event of the case before is not counted again.
        eventsBefore = testing_support::analyticsEvents().size();
        pages.urls.clear();
        MorvikWidgetAlert* alert = showAtRest(MorvikWidgetAlert::rateStyle);
        QPointer<MorvikWidgetAlert> alive(alert);
        QPushButton* button = c.button(*alert);

        press(button);
        EXPECT_EQ(newEvents(), QStringList{QString::fromLatin1(c.event)});
        advance(0.1);
        press(button);  // a second press on the way out is not a second answer
        advance(0.19);
        EXPECT_FALSE(storedRating().isValid());
        EXPECT_TRUE(pages.urls.isEmpty());

        advance(0.02);
        EXPECT_TRUE(alive.isNull());
        // An invalid QVariant stands for no stored value, so "Later" must leave the key absent
        // rather than set to zero.
        EXPECT_EQ(storedRating(), c.rated ? QVariant(qlonglong(MorvikWidgetAlert::rateUserValue)) : QVariant());
        EXPECT_EQ(pages.urls, c.rated ? QList<QUrl>{MorvikStoreReview::pageURL()} : QList<QUrl>{});
        // A further second gives a late or repeated follow-up the chance to show itself before the
        // counts are checked again.
        advance(1.0);
        EXPECT_EQ(newEvents().size(), 1);
        EXPECT_EQ(pages.urls.size(), c.rated ? 1 : 0);
    }
}

// Destroying the host deletes the alert 0.1 s into its pop-out, before the usual end could store
// anything. The answer and the page must then come from the alert's going, and one page is
// expected, not two.
TEST_F(AlertTest, RateNowCountsEvenWhenTheHostGoesDuringThePopOut)
{
    MorvikWidgetAlert* alert = showAtRest(MorvikWidgetAlert::rateStyle);
    QPointer<MorvikWidgetAlert> alive(alert);
    press(alert->firstButton());
    advance(0.1);
    host.reset();
    EXPECT_TRUE(alive.isNull());
    EXPECT_EQ(storedRating(), QVariant(qlonglong(MorvikWidgetAlert::rateUserValue)));
    EXPECT_EQ(pages.urls, QList<QUrl>{MorvikStoreReview::pageURL()});
}

TEST_F(AlertTest, TheRatingPromptCarriesItsOwnTexts)
{
    // This alert is never added to a host, so the pointer owns it, and the texts and font sizes
    // checked are those it has from being built.
    std::unique_ptr<MorvikWidgetAlert> alert(MorvikWidgetAlert::initWithStyle(MorvikWidgetAlert::rateStyle));
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("Enjoying Morvik?"));
    EXPECT_EQ(alert->messageLabel()->text(),
              QStringLiteral("Knowing that Morvik worth for it's users will give us an extra boost to keep coming "
                             "with new features."));
    EXPECT_EQ(alert->firstButton()->text(), QStringLiteral("  Rate Now"));
    EXPECT_EQ(alert->secondButton()->text(), QStringLiteral("  Later"));
    auto* firstLine = alert->findChild<QLabel*>(QStringLiteral("rateFirstLabel"));
    ASSERT_NE(firstLine, nullptr);
    EXPECT_EQ(firstLine->text(), QStringLiteral("Your review at AppStore is very important for us."));
    EXPECT_LE(firstLine->font().pointSize(), 12);
    EXPECT_GE(firstLine->font().pointSize(), 8);
}

TEST_F(AlertTest, FittingStylesShrinkTheMessageAndFitTheFirstButtonToItsTitle)
{
    struct Case {
        int style;
        // A reference, so both messages must outlive the table; that is why shortMessage is a
        // named local declared before it.
        const QString& message;
        int points;
    };
    const QString shortMessage = QStringLiteral("Saved.");
    // 13 points is the size kept when the text fits and 8 the smallest one tried. Style 2 is left
    // out because it does not fit its texts, as the next test shows.
    const Case cases[] = {
        {0, shortMessage, 13}, {0, longMessage, 8}, {1, longMessage, 8},
        {MorvikWidgetAlert::rateStyle, longMessage, 8}, {6, shortMessage, 13}, {6, longMessage, 8},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        MorvikWidgetAlert* alert = makeAlert(c.style);
        alert->messageLabel()->setText(c.message);
        QPushButton* button = alert->firstButton();
        button->setText(MorvikWidgetAlert::buttonTitle(QStringLiteral("Upload and share")));
        // Both frames are taken before the alert is added, since adding it is what moves and
        // resizes them.
        const QRect drawn = button->geometry();
        const QRect drawnMessage = alert->messageLabel()->geometry();
        add(alert);

        EXPECT_EQ(alert->messageLabel()->font().pointSize(), c.points);
        EXPECT_EQ(button->x(), drawn.x());
        // As far below the message as drawn: a message that needs more room than
        // 8 points give it grows, and the button with it.
        EXPECT_EQ(button->y() - alert->messageLabel()->geometry().bottom(), drawn.y() - drawnMessage.bottom());
        EXPECT_EQ(button->height(), drawn.height());
        // The title was changed after the alert was built, so this width can't be the drawn one:
        // it has to be measured from the new title, with 10 to spare.
        EXPECT_EQ(button->width(), button->sizeHint().width() + 10);
        EXPECT_GE(button->width(), button->fontMetrics().horizontalAdvance(button->text()) + 10);
        // No button is pressed here, so the alert would stay on the host into the next case.
        delete alert;
    }
}

TEST_F(AlertTest, TheThreeButtonStyleKeepsItsFontsAndWidthsAndMakesRoomForALongMessage)
{
    MorvikWidgetAlert* alert = makeAlert(2);
    // The order matters to the comparison below: index 0 is the title, 1 the message, and those
    // from 2 on are the buttons.
    const QList<QWidget*> controls{alert->titleLabel(), alert->messageLabel(), alert->firstButton(),
                                alert->secondButton(), alert->thirdButton()};
    QList<QFont> fonts;
    QList<QRect> frames;
    for (QWidget* control : controls) {
        fonts.append(control->font());
        frames.append(control->geometry());
    }
    alert->messageLabel()->setText(longMessage);
    // A new title for the button, which must nevertheless keep its drawn width in this style.
    alert->firstButton()->setText(QStringLiteral("Watch the movie now"));
    add(alert);
    advance(0.31);

    // Growth has to be above zero, or the comparison of frames below would pass without any room
    // having been made.
    const int grown = alert->messageLabel()->height() - frames[1].height();
    EXPECT_GT(grown, 0);
    // The four numbers given to adjusted() are added to the left, top, right and bottom edges.
    // With a growth of 40 the title gets 0, 0, 0, 0, the message 0, 0, 0, 40 and so becomes
    // taller, and a button 0, 40, 0, 40 and so moves down at the same height.
    for (qsizetype i = 0; i < controls.size(); ++i) {
        SCOPED_TRACE(controls[i]->objectName().toStdString());
        EXPECT_EQ(controls[i]->font(), fonts[i]);
        // The buttons move down by what the message grew; nothing changes width.
        EXPECT_EQ(controls[i]->geometry(), frames[i].adjusted(0, i > 1 ? grown : 0, 0, i > 0 ? grown : 0));
    }
}

}  // namespace

#include "AlertTest.moc"

namespace {

TEST(AlertOutlets, WhatAStyleLacksTakesTextsThatShowNowhere)
{
    // Style 0 has one button: owners may still title the other two.
    std::unique_ptr<MorvikWidgetAlert> alert(MorvikWidgetAlert::initWithStyle(0));
    ASSERT_TRUE(alert);
    // The getters must return a usable button even where the style has none, so that owners can
    // set titles without asking for the style first.
    alert->thirdButton()->setText(QStringLiteral("  Cancel"));
    alert->secondButton()->setText(QStringLiteral("  Later"));
    alert->resize(320, 480);
    // isVisible() is false for every child of a hidden window, so without this the two checks for
    // hidden buttons would prove nothing and the one for the first button would fail.
    alert->show();
    EXPECT_FALSE(alert->thirdButton()->isVisible());
    EXPECT_FALSE(alert->secondButton()->isVisible());
    EXPECT_TRUE(alert->firstButton()->isVisible());
}

}  // namespace
