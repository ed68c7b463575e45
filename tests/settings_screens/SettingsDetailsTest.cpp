// The settings details screen: options with their check mark and dependent defaults,
// the full-sensor confirmation, the slider settings, the description's place.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QToolButton>

#include "SettingsScreenFixture.h"
#include "platform/ui/PopPanel.h"
#include "platform/ui/Stepper.h"
#include "settings/MorvikSettingsCells.h"
#include "settings/MorvikSettingsDetailsViewController.h"
#include "settings/ScrollContent.h"
#include "support/QtPrinters.h"
#include "widgets/MorvikWidgetAlert.h"

namespace {

using settings_test::SettingsScreenFixture;

// Helpers that drive the details screen as a user would, by tapping rows, and read its state back
// from the cells shown rather than from the store.
class SettingsDetailsTest : public SettingsScreenFixture {
protected:
    // Opens the details screen of a key from the settings list.
    MorvikSettingsDetailsViewController* openDetails(const QString& key)
    {
        // The list is opened once per test and then reused, so a loop can call this repeatedly as
        // long as each pass has left the details screen again.
        if (!settings)
            openSettings();
        tap(key);
        settle();
        auto* details = qobject_cast<MorvikSettingsDetailsViewController*>(top());
        // ASSERT cannot be used in a function that returns a value, so this only records the
        // failure and callers check for null themselves before going on.
        EXPECT_NE(details, nullptr) << key.toStdString();
        return details;
    }
    static int optionRow(MorvikSettingsDetailsViewController* details, const QString& option)
    {
        // Rows count the header: for "renderquality" the keys start with "detailheader", so
        // "bitratelow" is row 1. An option that is not listed gives -1.
        return int(details->tableKeys().indexOf(option));
    }
    static MorvikSettingsDetailsCell* optionCell(MorvikSettingsDetailsViewController* details, const QString& option)
    {
        return qobject_cast<MorvikSettingsDetailsCell*>(cellAt(details->table(), {0, optionRow(details, option)}));
    }
    // The options showing the check mark.
    static QStringList checked(MorvikSettingsDetailsViewController* details)
    {
        QStringList options;
        for (const QString& option : details->tableKeys()) {
            // A row whose cell is not an option cell gives null and is passed over. Returning a
            // list rather than one option lets tests notice two check marks or none.
            if (MorvikSettingsDetailsCell* cell = optionCell(details, option);
                cell && cell->checkImage() == details->checkedImagePath())
                options << option;
        }
        return options;
    }
    void choose(MorvikSettingsDetailsViewController* details, const QString& option)
    {
        // Does not settle, so a test can look at what the tap brings up at once, such as the
        // full-sensor alert. Callers that expect the screen to close settle themselves.
        tapRow(details->table(), {0, optionRow(details, option)});
    }
};

TEST_F(SettingsDetailsTest, AChosenOptionIsStoredWithItsDependentDefaults)
{
    // Choosing a limit mode resets the limit to that mode's default: 100 for "frames", 600 for
    // "timer", 0 for "user", whatever stood there before. Choosing "milliseconds" raises an
    // interval of 5 to 100 but leaves 250 alone, and "minutes" keeps 5.
    const struct {
        const char* key;
        const char* option;
        const char* mode;  // the limit mode before
        qint64 interval;   // the interval before
        qint64 limit;      // the limit before
        qint64 limitAfter;
        qint64 intervalAfter;
    } cases[] = {
        {"capturelimitmode", "frames", "user", 5, 77, 100, 5},
        {"capturelimitmode", "timer", "frames", 5, 77, 600, 5},
        {"capturelimitmode", "timer", "timer", 5, 50, 600, 5},  // the checked one again: the default again
        {"capturelimitmode", "user", "timer", 5, 600, 0, 5},
        {"capturetimescale", "milliseconds", "user", 5, 0, 0, 100},
        {"capturetimescale", "milliseconds", "user", 250, 0, 0, 250},
        {"capturetimescale", "minutes", "user", 5, 0, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.key) + " " + c.option + " after " + c.mode);
        // All four values are written anew because the passes share one store: the first leaves a
        // limit of 100 behind, for example. Starting from "seconds" makes each time scale chosen
        // below a real change.
        store.setString(QString::fromLatin1(c.mode), QStringLiteral("capturelimitmode"));
        store.setString(QStringLiteral("seconds"), QStringLiteral("capturetimescale"));
        store.setInteger(c.interval, QStringLiteral("captureinterval"));
        store.setInteger(c.limit, QStringLiteral("capturelimitvalue"));
        MorvikSettingsDetailsViewController* details = openDetails(QString::fromLatin1(c.key));
        ASSERT_NE(details, nullptr);

        choose(details, QString::fromLatin1(c.option));
        settle();

        // Choosing an option also closes the screen, which is what lets the next pass tap a row of
        // the list again.
        EXPECT_EQ(top(), settings);
        EXPECT_EQ(store.stringForKey(QString::fromLatin1(c.key)), QString::fromLatin1(c.option));
        // Both dependent values are checked in every case, so a limit mode that touched the
        // interval, or a time scale that touched the limit, would fail.
        EXPECT_EQ(store.integerForKey(QStringLiteral("capturelimitvalue")), c.limitAfter);
        EXPECT_EQ(store.integerForKey(QStringLiteral("captureinterval")), c.intervalAfter);
    }
}

TEST_F(SettingsDetailsTest, ComingBackAfterSwitchingToATimeLimitShowsTheLimitRow)
{
    store.setString(QStringLiteral("user"), QStringLiteral("capturelimitmode"));
    MorvikSettingsDetailsViewController* details = openDetails(QStringLiteral("capturelimitmode"));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(checked(details), QStringList{"user"});
    choose(details, QStringLiteral("timer"));
    settle();

    // One row more than the seven shown for "user": the list has to rebuild its rows from the
    // store when it comes back, not just refresh the texts in them.
    EXPECT_EQ(settings->table()->numberOfRows(0), 8);
    auto* limit = cellFor<MorvikSettingsNumberCell>(QStringLiteral("capturelimitvalue"));
    ASSERT_NE(limit, nullptr);
    // The 600 is the default stored along with "timer", so the new row shows the dependent value
    // too.
    EXPECT_EQ(limit->valueField()->text(), QStringLiteral("600"));
    EXPECT_EQ(cellFor<MorvikSettingsStringCell>(QStringLiteral("capturelimitmode"))->valueLabel()->text(),
              QStringLiteral("By Time"));
}

TEST_F(SettingsDetailsTest, TheBackButtonLeavesWithoutStoring)
{
    MorvikSettingsDetailsViewController* details = openDetails(QStringLiteral("renderencoder"));
    ASSERT_NE(details, nullptr);
    QPushButton* back = details->view()->findChild<QPushButton*>(QStringLiteral("navBack"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), QStringLiteral("Back"));
    QTest::mouseClick(back, Qt::LeftButton);
    settle();
    EXPECT_EQ(top(), settings);
    EXPECT_EQ(store.stringForKey(QStringLiteral("renderencoder")), QStringLiteral("mp4"));
}

// The parameter is the answer given to the alert: true presses its first button, false its second.
class FullSensorTest : public SettingsDetailsTest, public ::testing::WithParamInterface<bool> {};

TEST_P(FullSensorTest, FullSensorIsStoredOnlyOnceConfirmed)
{
    const bool accepted = GetParam();
    MorvikSettingsDetailsViewController* details = openDetails(QStringLiteral("captureresolution"));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(checked(details), QStringList{"720p"});

    // The alert is looked for without settling first, so it has to be a child of the screen's view
    // as soon as the row is tapped.
    choose(details, QStringLiteral("fullsensor"));
    auto* alert = details->view()->findChild<MorvikWidgetAlert*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->responseCode(), MorvikSettingsDetailsViewController::fullSensorResponse);
    EXPECT_EQ(alert->geometry(), details->view()->rect());
    EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("Capture in Full Sensor?"));
    EXPECT_TRUE(alert->messageLabel()->text().startsWith(QStringLiteral("You must use this mode only if")));
    EXPECT_EQ(alert->firstButton()->text(), QStringLiteral("  Continue"));
    // The check mark moves ahead of the store: the row tapped is already marked while "720p" is
    // still the stored value.
    EXPECT_EQ(checked(details), QStringList{"fullsensor"});
    EXPECT_EQ(store.stringForKey(QStringLiteral("captureresolution")), QStringLiteral("720p"));  // not yet
    // Moves the test clock on by the panel's duration, so the alert's appearance has run its
    // course before a button is clicked.
    clock.advance(platform::PopPanel::duration);

    QTest::mouseClick(accepted ? alert->firstButton() : alert->secondButton(), Qt::LeftButton);
    settle();

    if (accepted) {
        EXPECT_EQ(store.stringForKey(QStringLiteral("captureresolution")), QStringLiteral("fullsensor"));
        EXPECT_EQ(top(), settings);
    } else {
        // Refusing keeps the screen open and takes the mark back to the stored option, so the user
        // can choose again.
        EXPECT_EQ(store.stringForKey(QStringLiteral("captureresolution")), QStringLiteral("720p"));
        EXPECT_EQ(top(), details);
        EXPECT_EQ(checked(details), QStringList{"720p"});
        EXPECT_EQ(details->chosenOption(), QStringLiteral("720p"));
    }
}

// Gives the tests readable names, ending in "/Continue" and "/Cancel" instead of an index.
std::string answerName(const ::testing::TestParamInfo<bool>& param)
{
    return param.param ? "Continue" : "Cancel";
}

INSTANTIATE_TEST_SUITE_P(Answers, FullSensorTest, ::testing::Values(true, false), answerName);

TEST_F(SettingsDetailsTest, RefusingFullSensorForAValueWithoutARowLeavesNoCheckMark)
{
    // "4k" is not among the options, so no row is marked at first and there is none to return the
    // mark to after refusing. The stored value must stay as it is and not be replaced by a listed
    // one.
    store.setString(QStringLiteral("4k"), QStringLiteral("captureresolution"));
    MorvikSettingsDetailsViewController* details = openDetails(QStringLiteral("captureresolution"));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(checked(details), QStringList{});
    choose(details, QStringLiteral("fullsensor"));
    auto* alert = details->view()->findChild<MorvikWidgetAlert*>();
    ASSERT_NE(alert, nullptr);
    clock.advance(platform::PopPanel::duration);
    QTest::mouseClick(alert->secondButton(), Qt::LeftButton);
    settle();

    EXPECT_EQ(checked(details), QStringList{});
    // No chosen option at all, unlike a refusal with "720p" stored, where that option becomes the
    // chosen one again.
    EXPECT_EQ(details->chosenOption(), std::nullopt);
    EXPECT_EQ(store.stringForKey(QStringLiteral("captureresolution")), QStringLiteral("4k"));
}

TEST_F(SettingsDetailsTest, SliderAndStepperStoreTheirValuesAsText)
{
    // The stored texts are the values before the test touches anything; the two ranges start
    // differently, at 1 and at 0, so a lower end shared by both settings would fail.
    const struct {
        const char* key;
        const char* stored;
        int minimum;
        int maximum;
    } cases[] = {{"renderfps", "24", 1, 240}, {"capturebrightness", "30", 0, 100}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const QString key = QString::fromLatin1(c.key);
        MorvikSettingsDetailsViewController* details = openDetails(key);
        ASSERT_NE(details, nullptr);
        QWidget* view = details->view();
        auto* slider = view->findChild<QSlider*>(QStringLiteral("slider"));
        auto* stepper = view->findChild<platform::Stepper*>(QStringLiteral("stepper"));
        auto* field = view->findChild<QLineEdit*>(QStringLiteral("fieldControls"));
        ASSERT_TRUE(slider && stepper && field);
        EXPECT_TRUE(view->findChild<QWidget*>(QStringLiteral("sliderControls"))->isVisible());
        // These settings have no option rows; the slider panel stands in place of the table's
        // contents.
        EXPECT_EQ(details->tableKeys(), QStringList{});
        EXPECT_EQ(field->text(), QString::fromLatin1(c.stored));
        // Slider, stepper and field show one value, and each change below has to reach the other
        // two controls.
        EXPECT_EQ(slider->value(), field->text().toInt());
        EXPECT_EQ(stepper->value(), field->text().toInt());
        EXPECT_EQ(std::pair(slider->minimum(), slider->maximum()), std::pair(c.minimum, c.maximum));
        EXPECT_EQ(std::pair(stepper->minimumValue(), stepper->maximumValue()), std::pair(c.minimum, c.maximum));

        // A drag: shown while it moves, stored when it ends.
        slider->setSliderDown(true);
        slider->setValue(60);
        EXPECT_EQ(field->text(), QStringLiteral("60"));
        EXPECT_EQ(stepper->value(), 60);
        // While the slider is held down the store keeps its old value, so a drag does not write
        // each position it passes.
        EXPECT_EQ(store.stringForKey(key), QString::fromLatin1(c.stored));
        slider->setSliderDown(false);
        // Compared as a QVariant holding text, so a stored number 60 would not pass for "60".
        EXPECT_EQ(store.objectForKey(key), QVariant(QStringLiteral("60")));

        // A step is complete in itself: it moves the slider along and is stored at once, with no
        // release to wait for.
        QTest::mouseClick(stepper->incrementButton(), Qt::LeftButton);
        EXPECT_EQ(slider->value(), 61);
        EXPECT_EQ(field->text(), QStringLiteral("61"));
        EXPECT_EQ(store.objectForKey(key), QVariant(QStringLiteral("61")));

        slider->setValue(c.maximum + 10);  // beyond the end: the end
        EXPECT_EQ(store.objectForKey(key), QVariant(QString::number(c.maximum)));
        // At the upper end a further step changes nothing: 240 stays 240 for "renderfps".
        QTest::mouseClick(stepper->incrementButton(), Qt::LeftButton);
        EXPECT_EQ(store.objectForKey(key), QVariant(QString::number(c.maximum)));

        // For "renderfps" this asks for -9 and gets 1, for "capturebrightness" -10 and gets 0. The
        // step down after it must not go below that.
        slider->setValue(c.minimum - 10);
        QTest::mouseClick(stepper->decrementButton(), Qt::LeftButton);
        EXPECT_EQ(store.objectForKey(key), QVariant(QString::number(c.minimum)));

        // Nothing here closes the screen by itself, as choosing an option does, so it is popped
        // before the next pass opens its key from the list.
        navigation.popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(SettingsDetailsTest, TheDescriptionStandsBelowTheOptionsOrTheSlider)
{
    // The rows include the header, so "renderquality" has 4 for its three options. The description
    // indices follow no order of the keys, and 0 is a real one, that of "captureresolution".
    const struct {
        const char* key;
        int rows;  // header included
        int description;
        bool slider;
    } cases[] = {
        {"renderquality", 4, 6, false},    {"captureresolution", 6, 0, false}, {"capturetimescale", 4, 2, false},
        {"capturelimitmode", 4, 3, false}, {"renderencoder", 3, 5, false},     {"renderending", 3, 8, false},
        {"renderfps", 0, 7, true},         {"capturebrightness", 0, 4, true},
    };
    openSettings();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        MorvikSettingsDetailsViewController* details = openDetails(QString::fromLatin1(c.key));
        ASSERT_NE(details, nullptr);
        EXPECT_EQ(details->table()->numberOfRows(0), c.rows);
        EXPECT_EQ(MorvikSettingsDetailsViewController::descriptionIndex(details->settingKey()), c.description);
        QWidget* description = details->descriptionView();
        ASSERT_NE(description, nullptr);
        const QWidget* panel = details->view()->findChild<QWidget*>(QStringLiteral("sliderControls"));
        EXPECT_EQ(panel->isVisible(), c.slider);
        // Below options the description starts 15 under the last row of 44 each: 4 rows give 4 *
        // 44 + 15 = 191, 6 rows give 279. Below the slider panel it follows without a gap.
        const int y = c.slider ? panel->y() + panel->height() : c.rows * 44 + 15;
        EXPECT_EQ(description->y(), y);
        // The scrollable content ends 10 below the description, so its height follows from where
        // the description stands and how tall it is.
        EXPECT_EQ(ScrollContent::size(details->view()->findChild<QScrollArea*>(QStringLiteral("scrollView"))),
                  QSize(details->view()->width(), y + description->height() + 10));
        navigation.popViewControllerAnimated(false);
        settle();
    }
}

TEST_F(SettingsDetailsTest, TheOptionsShowTheirTextsUnderTheSettingsTitle)
{
    MorvikSettingsDetailsViewController* details = openDetails(QStringLiteral("renderquality"));
    ASSERT_NE(details, nullptr);
    EXPECT_EQ(details->tableKeys(), (QStringList{"detailheader", "bitratelow", "bitratemedium", "bitratehigh"}));
    auto* header = qobject_cast<MorvikSettingsHeaderCell*>(cellAt(details->table(), {0, 0}));
    ASSERT_NE(header, nullptr);
    // The header shows the setting's title in capitals, while the options keep their texts as they
    // are.
    EXPECT_EQ(header->titleLabel()->text(), QStringLiteral("VIDEO QUALITY"));
    EXPECT_EQ(optionCell(details, QStringLiteral("bitratelow"))->titleLabel()->text(), QStringLiteral("Low"));
    EXPECT_EQ(checked(details), QStringList{"bitratemedium"});
    // Rows that are not chosen carry an image of their own, so moving the mark means changing two
    // cells.
    EXPECT_EQ(optionCell(details, QStringLiteral("bitratehigh"))->checkImage(), details->notCheckedImagePath());
    // Empty paths would make the comparisons with a cell's image pass for a cell that shows none.
    EXPECT_FALSE(details->checkedImagePath().isEmpty());
    EXPECT_FALSE(details->notCheckedImagePath().isEmpty());

    tapRow(details->table(), {0, 0});  // the header is no option
    settle();
    EXPECT_EQ(top(), details);
    // Still empty although "bitratemedium" is marked: the mark for the stored value does not count
    // as a choice made on this screen.
    EXPECT_EQ(details->chosenOption(), std::nullopt);
}

}  // namespace
