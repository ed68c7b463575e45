// The settings list: its rows, the number fields and their bounds, and the rows that
// open other screens, pages, the sharing menu and the feedback mail.
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QToolBar>

#include "SettingsScreenFixture.h"
#include "platform/services/SharePanel.h"
#include "settings/MorvikFaqViewController.h"
#include "settings/MorvikMoreInfoViewController.h"
#include "settings/MorvikSettingsCells.h"
#include "settings/MorvikSettingsDetailsViewController.h"
#include "platform/services/MailComposer.h"
#include "support/QtPrinters.h"
#include "support/WaitUntil.h"
#include "widgets/MorvikStoreReview.h"

namespace {

using platform::IndexPath;
using settings_test::SettingsScreenFixture;

// Drives the settings list with taps, keys and focus changes, then reads the outcome from the
// cells, the store and the screen on top of the navigation. Values that decide what the rows show
// go into the store before the list appears. Rows are found by their setting key through cellFor
// and tap, which scroll them into view. A typed number reaches the store when its editing ends, so
// typeNumber finishes with pressDone. Time moves when a test advances the clock, which is why
// settle follows a push or pop before the next step.
class SettingsListTest : public SettingsScreenFixture {
protected:
    // Gives null when the row's cell is of another class, since cellFor casts with qobject_cast.
    MorvikSettingsNumberCell* numberCell(const QString& key) { return cellFor<MorvikSettingsNumberCell>(key); }

    // Types into a number field as the user does: focus, new text, Done.
    void typeNumber(const QString& key, const QString& text)
    {
        MorvikSettingsNumberCell* cell = numberCell(key);
        ASSERT_NE(cell, nullptr) << key.toStdString();
        QLineEdit* field = cell->valueField();
        field->setFocus(Qt::MouseFocusReason);
        // Editing has to be known to the controller before any key is sent. This fails if the
        // window is not active, since the field then gets no focus.
        ASSERT_EQ(MorvikSettingsViewController::activeField(), field);
        field->selectAll();
        // Empties the field through a key press, so an empty text is a real case: keyClicks sends
        // nothing for it and the field stays blank.
        QTest::keyClick(field, Qt::Key_Backspace);
        QTest::keyClicks(field, text);
        pressDone();
    }
    void pressDone()
    {
        QWidget* done = settings->numberPadBar()->findChild<QWidget*>(QStringLiteral("doneButton"));
        ASSERT_NE(done, nullptr);
        QTest::mouseClick(done, Qt::LeftButton);
    }
};

TEST_F(SettingsListTest, TheCaptureSectionHasALimitRowUnlessTheUserStopsTheCapture)
{
    const struct {
        const char* mode;
        int captureRows;
    } cases[] = {{"user", 7}, {"timer", 8}, {"frames", 8}};
    // Fixes the starting mode, so that the row counts don't depend on the registered default. The
    // list opens with 7 capture rows, keeps them for "user", grows to 8 for "timer" and stays at 8
    // for "frames".
    store.setString(QStringLiteral("user"), QStringLiteral("capturelimitmode"));
    openSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        store.setString(QString::fromLatin1(c.mode), QStringLiteral("capturelimitmode"));
        // The mode was changed behind the open list; appearing again makes it work out its rows
        // anew.
        comeBack();
        EXPECT_EQ(settings->table()->numberOfSections(), 3);
        EXPECT_EQ(settings->table()->numberOfRows(0), c.captureRows);
        EXPECT_EQ(settings->table()->numberOfRows(1), 5);
        EXPECT_EQ(settings->table()->numberOfRows(2), 7);
    }
}

TEST_F(SettingsListTest, RowsShowTheirTitlesAndTheStoredValues)
{
    // The store holds raw values and the cells show another form of them: "35" becomes "35%" and
    // "bitratehigh" becomes "High". The time scale is not set here, so its "Seconds" comes from
    // the registered defaults.
    store.setString(QStringLiteral("35"), QStringLiteral("capturebrightness"));
    store.setString(QStringLiteral("24"), QStringLiteral("renderfps"));
    store.setString(QStringLiteral("bitratehigh"), QStringLiteral("renderquality"));
    openSettings();
    const struct {
        const char* key;
        const char* title;
        const char* value;
    } cases[] = {
        {"capturetimescale", "Time Scale", "Seconds"}, {"capturebrightness", "Screen Brightness", "35%"},
        {"renderfps", "Frame Rate", "24"},             {"renderquality", "Video Quality", "High"},
        {"othertutorial", "Watch the Tutorial", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        auto* cell = cellFor<MorvikSettingsStringCell>(QString::fromLatin1(c.key));
        ASSERT_NE(cell, nullptr);
        EXPECT_EQ(cell->titleLabel()->text(), QString::fromLatin1(c.title));
        EXPECT_EQ(cell->valueLabel()->text(), QString::fromLatin1(c.value));
    }
    for (const char* header : {"captureheader", "renderheader", "otherheader"}) {
        auto* cell = cellFor<MorvikSettingsHeaderCell>(QString::fromLatin1(header));
        ASSERT_NE(cell, nullptr) << header;
        // Section headers show the helper's title in capitals, so the expected text is raised the
        // same way.
        EXPECT_EQ(cell->titleLabel()->text(), MorvikSettingsHelper::titleForKey(QString::fromLatin1(header)).toUpper());
    }
}

TEST_F(SettingsListTest, ATapOnARowFlashesItsBackground)
{
    openSettings();
    auto* cell = cellFor<MorvikSettingsStringCell>(QStringLiteral("otherrate"));
    ASSERT_NE(cell, nullptr);
    auto whiteLevel = [cell] { return cell->bgColor().redF(); };
    EXPECT_NEAR(whiteLevel(), 0.26, 0.01);

    tap(QStringLiteral("otherrate"));
    const struct {
        double at;
        // The level climbs from 0.26 to 0.46 in 0.1 seconds, holds until 0.3 and falls back by
        // 0.4. The times 0.05 and 0.35 lie halfway along a slope, where 0.36 is the middle value.
        double level;
    } steps[] = {{0.05, 0.36}, {0.1, 0.46}, {0.3, 0.46}, {0.35, 0.36}, {0.4, 0.26}};
    double now = 0.0;
    for (const auto& step : steps) {
        SCOPED_TRACE(step.at);
        // The clock takes a step and not a point in time, so the distance from the last check is
        // passed: 0.05, 0.05, 0.2, 0.05 and 0.05.
        clock.advance(step.at - now);
        now = step.at;
        EXPECT_NEAR(whiteLevel(), step.level, 0.02);
    }
    EXPECT_EQ(pages.opened.size(), 1);  // the tap still selected the row
}

TEST_F(SettingsListTest, NumberRowsShowTheirNumberAndOnlyTheDelayItsUnit)
{
    store.setInteger(5, QStringLiteral("captureinterval"));
    store.setInteger(1500, QStringLiteral("capturedelay"));
    openSettings();

    MorvikSettingsNumberCell* interval = numberCell(QStringLiteral("captureinterval"));
    ASSERT_NE(interval, nullptr);
    EXPECT_EQ(interval->cellKey(), QStringLiteral("captureinterval"));
    EXPECT_EQ(interval->valueField()->text(), QStringLiteral("5"));
    // A row without a unit gives its title the full 200 pixels. The delay's title below must be
    // narrower, to leave room for the unit beside it.
    EXPECT_EQ(interval->titleLabel()->width(), 200);
    EXPECT_TRUE(interval->subTitleLabel()->isHidden());

    MorvikSettingsNumberCell* delay = numberCell(QStringLiteral("capturedelay"));
    ASSERT_NE(delay, nullptr);
    EXPECT_EQ(delay->valueField()->text(), QStringLiteral("1500"));
    const QRect title = delay->titleLabel()->geometry();
    EXPECT_LT(title.width(), 200);
    EXPECT_EQ(delay->subTitleLabel()->text(), QStringLiteral("in millisecs"));
    EXPECT_FALSE(delay->subTitleLabel()->isHidden());
    // The unit starts 5 pixels after the title ends. The edge is worked out as x plus width
    // because QRect::right() gives one pixel less.
    EXPECT_EQ(delay->subTitleLabel()->x(), title.x() + title.width() + 5);
}

TEST_F(SettingsListTest, TypedNumbersAreBoundedWhenTheirEditingEnds)
{
    // In "user" mode the list leaves the limit row out, and rowOf would then fail to find
    // capturelimitvalue.
    store.setString(QStringLiteral("timer"), QStringLiteral("capturelimitmode"));
    openSettings();
    const struct {
        const char* key;
        const char* timeScale;
        const char* typed;
        // The interval is at least 100 in milliseconds, so 50 and 99 become 100 while 250 stays;
        // in seconds 50 stands as typed. The delay keeps a lower bound of 1 even in milliseconds,
        // so 12 passes. Leading digits count, which makes 12 of "12ab", and a text without any,
        // such as "" or "abc", ends at 1.
        qint64 stored;
    } cases[] = {
        {"captureinterval", "milliseconds", "50", 100}, {"captureinterval", "milliseconds", "99", 100},
        {"captureinterval", "milliseconds", "100", 100}, {"captureinterval", "milliseconds", "250", 250},
        {"captureinterval", "seconds", "50", 50},       {"captureinterval", "minutes", "0", 1},
        {"capturedelay", "seconds", "", 1},             {"capturedelay", "milliseconds", "abc", 1},
        {"capturedelay", "milliseconds", "12ab", 12},   {"capturelimitvalue", "seconds", "0", 1},
        {"capturelimitvalue", "seconds", "00042", 42},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.timeScale + " \"" + c.typed + "\"");
        // Written to the store while the list stays open, with no comeBack, so the bound has to
        // follow the time scale as it stands when the editing ends.
        store.setString(QString::fromLatin1(c.timeScale), QStringLiteral("capturetimescale"));
        typeNumber(QString::fromLatin1(c.key), QString::fromLatin1(c.typed));
        // Read as a raw object to see its type: a stored string "100" would convert to the same
        // number and hide the difference.
        const QVariant stored = store.objectForKey(QString::fromLatin1(c.key));
        EXPECT_EQ(stored.typeId(), QMetaType::LongLong);
        EXPECT_EQ(stored.toLongLong(), c.stored);
        // The field has to show the bounded number, not what was typed: after "00042" it reads 42.
        EXPECT_EQ(numberCell(QString::fromLatin1(c.key))->valueField()->text(), QString::number(c.stored));
        EXPECT_EQ(MorvikSettingsViewController::activeField(), nullptr);
    }
}

TEST_F(SettingsListTest, ANumberFieldTakesFiveCharactersAtMost)
{
    openSettings();
    QLineEdit* field = numberCell(QStringLiteral("capturedelay"))->valueField();
    field->setFocus(Qt::MouseFocusReason);
    field->clear();
    // Single keys are taken until the field is full, so the sixth is dropped and the first five
    // stay.
    QTest::keyClicks(field, QStringLiteral("123456"));
    EXPECT_EQ(field->text(), QStringLiteral("12345"));

    field->clear();
    QTest::keyClicks(field, QStringLiteral("12"));
    field->insert(QStringLiteral("9999"));  // a paste that would make six: refused whole
    EXPECT_EQ(field->text(), QStringLiteral("12"));
    // Two characters plus three make exactly five, so this paste goes in whole. QLineEdit's
    // maxLength alone would have cut the larger paste above to fit instead of refusing it.
    field->insert(QStringLiteral("999"));
    EXPECT_EQ(field->text(), QStringLiteral("12999"));
    pressDone();
    EXPECT_EQ(store.integerForKey(QStringLiteral("capturedelay")), 12999);
}

TEST_F(SettingsListTest, TheNumberPadBarShowsWhileANumberIsTyped)
{
    openSettings();
    QToolBar* bar = settings->numberPadBar();
    ASSERT_NE(bar, nullptr);
    EXPECT_FALSE(bar->isVisible());
    QLineEdit* field = numberCell(QStringLiteral("captureinterval"))->valueField();
    // QLineEdit selects its text when focus comes by Tab, but not for a mouse reason. The 7 typed
    // below is therefore added to the 5 already there, which gives the 57 expected at the end.
    field->setFocus(Qt::MouseFocusReason);
    EXPECT_TRUE(bar->isVisible());
    QTest::keyClicks(field, QStringLiteral("7"));
    QTest::keyClick(field, Qt::Key_Return);  // ends the editing as Done does
    EXPECT_FALSE(bar->isVisible());
    EXPECT_FALSE(field->hasFocus());
    EXPECT_EQ(store.integerForKey(QStringLiteral("captureinterval")), 57);
}

TEST_F(SettingsListTest, NumberAndHeaderRowsOpenNothing)
{
    openSettings();
    for (const char* key : {"captureinterval", "captureheader", "otherheader"}) {
        SCOPED_TRACE(key);
        tap(QString::fromLatin1(key));
        // Gives a screen pushed by mistake time to arrive, so that the check of the top screen
        // would notice it.
        settle();
        EXPECT_EQ(top(), settings);
        EXPECT_FALSE(settings->table()->indexPathForSelectedRow());
    }
}

TEST_F(SettingsListTest, SettingRowsOpenTheDetailsScreenWithTheStoredValue)
{
    store.setInteger(250, QStringLiteral("captureinterval"));
    openSettings();
    const struct {
        const char* key;
        const char* value;
    } cases[] = {{"capturetimescale", "seconds"}, {"renderfps", "24"}, {"captureresolution", "720p"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        tap(QString::fromLatin1(c.key));
        settle();
        auto* details = qobject_cast<MorvikSettingsDetailsViewController*>(top());
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->settingKey(), QString::fromLatin1(c.key));
        EXPECT_EQ(details->settingTitle(), MorvikSettingsHelper::titleForKey(QString::fromLatin1(c.key)));
        // The details screen receives the raw stored value, "seconds", and not the "Seconds" that
        // the row shows.
        EXPECT_EQ(details->settingValue(), QString::fromLatin1(c.value));
        EXPECT_EQ(details->userDefaults(), &store);
        // Goes back so that the next key is tapped in the list. settle then lets the popped screen
        // be deleted, so details must not be used after it.
        navigation.popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(SettingsListTest, OtherRowsOpenTheirPagesAndScreens)
{
    openSettings();
    const struct {
        const char* key;
        // An empty page means that no link may be opened, and a null screen that the settings list
        // stays on top.
        QUrl page;
        const char* screen;
    } cases[] = {
        {"othertutorial", QUrl(QStringLiteral("https://www.youtube.com/watch?v=morviktutor")), nullptr},
        {"otherrate", MorvikStoreReview::pageURL(), nullptr},
        {"otherfaq", {}, "MorvikFaqViewController"},
        {"otherinfo", {}, "MorvikMoreInfoViewController"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        // The catcher keeps adding to its list, so a link from the row before would spoil the
        // comparison.
        pages.opened.clear();
        tap(QString::fromLatin1(c.key));
        settle();
        EXPECT_EQ(pages.opened, c.page.isEmpty() ? QList<QUrl>{} : QList<QUrl>{c.page});
        EXPECT_STREQ(top()->metaObject()->className(), c.screen ? c.screen : "MorvikSettingsViewController");
        // Pops just when a screen was pushed. After a row that opens a web page the list itself is
        // on top, and a pop would remove it.
        if (top() != settings) {
            navigation.popViewControllerAnimated(false);
            settle();
        }
    }
}

TEST_F(SettingsListTest, TheShareRowOpensTheSharingMenuForTheWebSite)
{
    openSettings();
    tap(QStringLiteral("othershare"));
    // Looked up right after the tap, without settle: the panel is in the list's view from the
    // start of its pop-in.
    auto* panel = settings->view()->findChild<platform::SharePanel*>();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->item().url, QUrl(QStringLiteral("https://www.morvik.com")));
    EXPECT_EQ(panel->item().title, QStringLiteral("Morvik for iOS and Android"));
    EXPECT_EQ(panel->item().description,
              QStringLiteral("Capture astonishing time lapse videos with Morvik, available for iOS and Android"));
}

TEST_F(SettingsListTest, FeedbackGoesToTheMailProgramOrSaysThereIsNone)
{
    // The answer can lag behind a change of the desktop's folders, so it is waited for before the
    // tap depends on it.
    ASSERT_TRUE(testing_support::waitUntil([] { return !platform::MailComposer::canSendMail(); }));
    openSettings();
    tap(QStringLiteral("otherfeedback"));
    EXPECT_TRUE(pages.opened.isEmpty());
    auto* alert = settings->view()->findChild<QMessageBox*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->text(), QStringLiteral("Can't send email"));
    EXPECT_EQ(alert->informativeText(), QStringLiteral("Your device doesn't seem to have an email account"));
    ASSERT_EQ(alert->buttons().size(), 1);
    EXPECT_EQ(alert->buttons().at(0)->text(), QStringLiteral("Ok"));
    alert->buttons().at(0)->click();
    // The closed alert is deleted through a posted event. No event loop runs in the test, so the
    // event is delivered by hand before looking for the alert again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(settings->view()->findChild<QMessageBox*>(), nullptr);

    // The same row is tapped a second time with a mail program present, so both outcomes are seen
    // on one open list.
    desktop.installMailProgram();
    ASSERT_TRUE(testing_support::waitUntil([] { return platform::MailComposer::canSendMail(); }));
    tap(QStringLiteral("otherfeedback"));
    EXPECT_EQ(pages.opened, QList<QUrl>{QUrl(QStringLiteral("mailto:support@morvik.com?subject=Morvik%20iOS%20feedback"))});
    EXPECT_EQ(settings->view()->findChild<QMessageBox*>(), nullptr);
    EXPECT_EQ(top(), settings);  // the mail program has the message; the list stays as it was
}

TEST_F(SettingsListTest, TheBackButtonIsTitledHomeAndGoesBack)
{
    openSettings();
    QPushButton* back = settings->backButton();
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), QStringLiteral("Home"));
    QTest::mouseClick(back, Qt::LeftButton);
    settle();
    // The main screen put there by the fixture is the one that remains.
    EXPECT_EQ(navigation.viewControllers().size(), 1);
}

}  // namespace
