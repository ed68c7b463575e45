/*
 * Checks the rows, options, stored values and number limits that MorvikSettingsHelper yields. Two
 * parameterised fixtures work on a settings store: one sets the limit mode and reads the sections
 * back, the other stores earlier values, commits an option and then reads that option and a second
 * key. The remaining tests run tables through functions that take no store. The PrintTo overloads
 * make a failing case readable in the report.
 */
#include "SettingsStoreFixture.h"
#include "platform/core/Log.h"
#include "settings/MorvikSettingsHelper.h"

#include <QList>
#include <QStringList>
#include <ostream>

namespace {

// The lists are compared in order, and each section starts with its header row, so moving a row in
// the helper means moving it here.
const QStringList renderSection = {"renderheader", "renderencoder", "renderquality", "renderfps", "renderending"};
const QStringList otherSection = {"otherheader", "othertutorial", "otherrate", "othershare",
                                  "otherfaq",    "otherfeedback", "otherinfo"};
const QStringList captureWithoutLimit = {"captureheader", "captureinterval",  "capturetimescale", "capturelimitmode",
                                         "capturedelay",  "captureresolution", "capturebrightness"};
// Differs from the list above by one row, capturelimitvalue, which must come right after the mode
// it belongs to.
const QStringList captureWithLimit = {"captureheader",    "captureinterval", "capturetimescale",
                                      "capturelimitmode", "capturelimitvalue", "capturedelay",
                                      "captureresolution", "capturebrightness"};

struct CategoriesCase {
    const char* mode;  // nullptr: nothing stored
    QStringList capture;
};

// gtest finds this overload through the namespace of its argument, so it has to stay in the same
// namespace as the struct.
void PrintTo(const CategoriesCase& c, std::ostream* os)
{
    *os << (c.mode ? c.mode : "nothing stored");
}

class CategoriesTest : public SettingsStoreFixture, public testing::WithParamInterface<CategoriesCase> {};

TEST_P(CategoriesTest, CaptureSectionHasALimitRowUnlessTheUserStops)
{
    // With a null mode the key is left alone, which tests the helper on a store where the user has
    // chosen nothing.
    if (GetParam().mode)
        store.setString(QString::fromLatin1(GetParam().mode), QStringLiteral("capturelimitmode"));
    const QList<QStringList> sections = MorvikSettingsHelper::getCategories(store);
    // Fatal, because reading past the end of a shorter list with at() would stop the whole test
    // program.
    ASSERT_EQ(sections.size(), 3);
    EXPECT_EQ(sections.at(0), GetParam().capture);
    EXPECT_EQ(sections.at(1), renderSection);
    EXPECT_EQ(sections.at(2), otherSection);
}

// "user" is the one mode without a limit row. The last case shows that a missing choice is treated
// like a limited mode.
INSTANTIATE_TEST_SUITE_P(LimitModes, CategoriesTest,
                         testing::Values(CategoriesCase{"user", captureWithoutLimit},
                                         CategoriesCase{"timer", captureWithLimit},
                                         CategoriesCase{"frames", captureWithLimit},
                                         CategoriesCase{nullptr, captureWithLimit}));

TEST(SettingsDetailsTest, OptionListsOfEverySetting)
{
    // An empty list marks a key without options to pick from: a number, a header or a plain row.
    // The other lists start with detailheader, so the first real option is at index 1.
    const struct {
        const char* key;
        QStringList options;
    } cases[] = {
        {"capturetimescale", {"detailheader", "milliseconds", "seconds", "minutes"}},
        {"capturelimitmode", {"detailheader", "user", "timer", "frames"}},
        {"captureresolution", {"detailheader", "fullsensor", "1080p", "720p", "480p", "360p"}},
        {"renderencoder", {"detailheader", "mp4", "mov"}},
        {"renderquality", {"detailheader", "bitratelow", "bitratemedium", "bitratehigh"}},
        {"renderending", {"detailheader", "enabled", "disabled"}},
        {"renderfps", {}},
        {"capturebrightness", {}},
        {"captureinterval", {}},
        {"captureheader", {}},
        {"otherinfo", {}},
    };
    for (const auto& c : cases) {
        // A new capture for each row, so the log line checked below was written for this key. It
        // is expected for keys without options too.
        platform::LogCapture logged;
        const QString key = QString::fromLatin1(c.key);
        EXPECT_EQ(MorvikSettingsHelper::getDetailsForItem(key), c.options) << c.key;
        EXPECT_TRUE(logged.contains(QStringLiteral("Item detail: ") + key)) << c.key;
    }
}

// One commit and its effect on a second setting. The name becomes part of the test's name, so it
// must be unique and made of letters and digits.
struct CommitCase {
    const char* name;
    const char* key;
    const char* option;
    // Stored before the commit. An empty map leaves the dependent key without a value of its own.
    QVariantMap before;
    // Read back after the commit even where the option should not touch it, as in
    // resolutionLeavesLimit.
    const char* dependentKey;
    QVariant dependentValue;
};

void PrintTo(const CommitCase& c, std::ostream* os)
{
    *os << c.name;
}

class CommitOptionTest : public SettingsStoreFixture, public testing::WithParamInterface<CommitCase> {};

TEST_P(CommitOptionTest, StoresTheOptionThenItsDependentDefault)
{
    const CommitCase& c = GetParam();
    // Has to come before the commit, since the outcome can depend on the old value: an interval of
    // 5 is raised while 250 is kept.
    for (auto it = c.before.cbegin(); it != c.before.cend(); ++it)
        store.setObject(it.value(), it.key());
    MorvikSettingsHelper::commitOption(QString::fromLatin1(c.key), QString::fromLatin1(c.option), store);
    const QVariant option = store.objectForKey(QString::fromLatin1(c.key));
    EXPECT_EQ(option.typeId(), QMetaType::QString);
    EXPECT_EQ(option.toString(), QString::fromLatin1(c.option));
    const QVariant dependent = store.objectForKey(QString::fromLatin1(c.dependentKey));
    // The type is checked separately because QVariant treats an int 100 and a 64-bit 100 as equal.
    // Rows that keep a value store it as an int, and it must still read back as a 64-bit number.
    EXPECT_EQ(dependent.typeId(), QMetaType::LongLong);
    EXPECT_EQ(dependent, c.dependentValue);
}

// Choosing a limit mode replaces the limit: 100 for frames, 600 for timer, 0 for user. This
// happens even if the mode was already set, so timer chosen again turns 45 into 600. Milliseconds
// raises an interval below 100, so 5 and 99 become 100, while 100, 101 and 250 stay; a missing
// interval also ends as 100. Seconds has no such floor and keeps 5.
INSTANTIATE_TEST_SUITE_P(
    Options, CommitOptionTest,
    testing::Values(
        CommitCase{"framesAfterTypedLimit", "capturelimitmode", "frames", {{"capturelimitvalue", 37}},
                   "capturelimitvalue", qlonglong(100)},
        CommitCase{"timer", "capturelimitmode", "timer", {{"capturelimitvalue", 37}}, "capturelimitvalue",
                   qlonglong(600)},
        CommitCase{"timerAgain", "capturelimitmode", "timer",
                   {{"capturelimitmode", QStringLiteral("timer")}, {"capturelimitvalue", 45}}, "capturelimitvalue",
                   qlonglong(600)},
        CommitCase{"user", "capturelimitmode", "user", {{"capturelimitvalue", 600}}, "capturelimitvalue",
                   qlonglong(0)},
        CommitCase{"millisecondsRaisesShortInterval", "capturetimescale", "milliseconds", {{"captureinterval", 5}},
                   "captureinterval", qlonglong(100)},
        CommitCase{"millisecondsRaises99", "capturetimescale", "milliseconds", {{"captureinterval", 99}},
                   "captureinterval", qlonglong(100)},
        CommitCase{"millisecondsKeeps100", "capturetimescale", "milliseconds", {{"captureinterval", 100}},
                   "captureinterval", qlonglong(100)},
        CommitCase{"millisecondsKeeps101", "capturetimescale", "milliseconds", {{"captureinterval", 101}},
                   "captureinterval", qlonglong(101)},
        CommitCase{"millisecondsKeepsLongInterval", "capturetimescale", "milliseconds", {{"captureinterval", 250}},
                   "captureinterval", qlonglong(250)},
        CommitCase{"millisecondsWithoutInterval", "capturetimescale", "milliseconds", {}, "captureinterval",
                   qlonglong(100)},
        CommitCase{"secondsKeepsShortInterval", "capturetimescale", "seconds", {{"captureinterval", 5}},
                   "captureinterval", qlonglong(5)},
        CommitCase{"resolutionLeavesLimit", "captureresolution", "1080p", {{"capturelimitvalue", 37}},
                   "capturelimitvalue", qlonglong(37)}),
    [](const testing::TestParamInfo<CommitCase>& testCase) { return std::string(testCase.param.name); });

TEST(SettingsBoundsTest, TypedNumbersAreBounded)
{
    // The floor of 100 holds for captureinterval in milliseconds: 50 becomes 100 there but stays
    // 50 in seconds, and a capturedelay of 50 milliseconds stays 50. Empty text, text without a
    // number, zero and negative numbers give 1 in the rows below. Leading digits count, so "12ab"
    // is 12.
    const struct {
        const char* key;
        const char* text;
        const char* timeScale;
        qint64 stored;
    } cases[] = {
        {"captureinterval", "50", "milliseconds", 100},
        {"captureinterval", "99", "milliseconds", 100},
        {"captureinterval", "100", "milliseconds", 100},
        {"captureinterval", "50", "seconds", 50},
        {"captureinterval", "", "seconds", 1},
        {"captureinterval", "abc", "minutes", 1},
        {"captureinterval", "99999", "minutes", 99999},
        {"capturelimitvalue", "0", "milliseconds", 1},
        {"capturelimitvalue", "-7", "seconds", 1},
        {"capturedelay", "50", "milliseconds", 50},
        {"capturedelay", "12ab", "seconds", 12},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MorvikSettingsHelper::boundedNumber(QString::fromLatin1(c.key), QString::fromLatin1(c.text),
                                                      QString::fromLatin1(c.timeScale)),
                  c.stored)
            << c.key << " " << c.text << " " << c.timeScale;

    // Empty text is accepted so that the field can be cleared while typing; boundedNumber turns it
    // into a usable number afterwards.
    EXPECT_TRUE(MorvikSettingsHelper::acceptsNumberText(QString()));
    EXPECT_TRUE(MorvikSettingsHelper::acceptsNumberText(QStringLiteral("99999")));
    // Five digits pass and six do not, which fits 99999 being stored unchanged in the table above.
    EXPECT_FALSE(MorvikSettingsHelper::acceptsNumberText(QStringLiteral("123456")));
}

}  // namespace
