/*
 * Checks the property lists shipped with the settings against the helper that reads them. The
 * first tests go through every row key and option for its text and compare the types, values and
 * key set of the defaults with a table. The later ones register defaults into the fresh store the
 * fixture gives each test, once from the shipped list and then from lists that are absent,
 * malformed or of the wrong shape. Failures are checked from three sides: the return value, the
 * logged reason and a store left without values.
 */
#include "SettingsStoreFixture.h"
#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/defaults/PropertyList.h"
#include "settings/MorvikSettingsHelper.h"

#include <QFile>
#include <QSet>

namespace {

// Every row key the settings list can show: a limit mode other than "user" shows all.
QStringList allRowKeys()
{
    // Declared before the store, so it is destroyed after it and the folder outlives the store
    // using it.
    testing_support::ScratchDir dir;
    platform::UserDefaults store(dir.filePath(QStringLiteral("settings.conf")));
    // setString takes the value first and the key second, so this stores "timer" under
    // "capturelimitmode".
    store.setString(QStringLiteral("timer"), QStringLiteral("capturelimitmode"));
    QStringList keys;
    for (const QStringList& section : MorvikSettingsHelper::getCategories(store))
        keys += section;
    return keys;
}

TEST(ShippedSettingsTest, EveryRowHasATitle)
{
    // EXPECT rather than ASSERT lets the loop go on after a failure, so one run names each key
    // that lacks a title.
    for (const QString& key : allRowKeys())
        EXPECT_FALSE(MorvikSettingsHelper::titleForKey(key).isEmpty()) << qPrintable(key);
    EXPECT_EQ(MorvikSettingsHelper::titleForKey(QStringLiteral("captureheader")), QStringLiteral("Capture"));
    // An unknown key gives an empty title, which is what lets the loop above notice a row without
    // an entry.
    EXPECT_EQ(MorvikSettingsHelper::titleForKey(QStringLiteral("nosuchrow")), QString());
}

TEST(ShippedSettingsTest, EveryOptionHasAText)
{
    // A key without options gives an empty list and is passed over. The first entry of a list,
    // which the type test below skips with mid(1), needs a text here too.
    for (const QString& key : allRowKeys())
        for (const QString& option : MorvikSettingsHelper::getDetailsForItem(key))
            EXPECT_FALSE(MorvikSettingsHelper::textForOption(option).isEmpty()) << qPrintable(option);
    EXPECT_EQ(MorvikSettingsHelper::textForOption(QStringLiteral("fullsensor")), QStringLiteral("Full Sensor"));
    EXPECT_EQ(MorvikSettingsHelper::textForOption(QStringLiteral("bitratelow")), QStringLiteral("Low"));
}

TEST(ShippedSettingsTest, DefaultsHaveTheTypesTheScreensExpect)
{
    const QString path = platform::Bundle::pathForResource(QStringLiteral("Settings"), QStringLiteral("plist"));
    ASSERT_FALSE(path.isEmpty());
    const QVariantMap defaults = platform::PropertyList::read(path).toMap();
    // The table serves twice: for the type of each default and, through expectedKeys, for the
    // exact set of keys. A new default in the property list therefore needs a line here as well.
    const struct {
        const char* key;
        QMetaType::Type type;
    } types[] = {
        {"captureinterval", QMetaType::LongLong},  {"capturetimescale", QMetaType::QString},
        {"capturelimitmode", QMetaType::QString},  {"capturelimitvalue", QMetaType::LongLong},
        {"capturedelay", QMetaType::LongLong},     {"captureresolution", QMetaType::QString},
        {"capturebrightness", QMetaType::QString}, {"renderencoder", QMetaType::QString},
        {"renderquality", QMetaType::QString},     {"renderfps", QMetaType::QString},
        {"renderending", QMetaType::QString},      {"galleryexpanded", QMetaType::Bool},
        {"copytoroll", QMetaType::Bool},           {"readspectrum", QMetaType::LongLong},
    };
    QSet<QString> expectedKeys;
    for (const auto& t : types) {
        const QString key = QString::fromLatin1(t.key);
        expectedKeys.insert(key);
        // A key missing from the list gives an invalid QVariant, whose type matches none in the
        // table, so absence fails here too.
        EXPECT_EQ(defaults.value(key).typeId(), t.type) << t.key;
        const QStringList options = MorvikSettingsHelper::getDetailsForItem(key);
        // Only keys with an option list are held to it. mid(1) drops the first entry, so a default
        // equal to that one does not count as an option.
        if (!options.isEmpty()) {
            EXPECT_TRUE(options.mid(1).contains(defaults.value(key).toString())) << t.key;
        }
    }
    EXPECT_EQ(QSet<QString>(defaults.keyBegin(), defaults.keyEnd()), expectedKeys);  // no "userrate", "usernameMorvik"

    // toInt gives 0 for text that is no number. For the brightness 0 is within the range, so only
    // ok tells "abc" from "0". The ranges are those of the sliders on the details screen.
    bool ok = false;
    const int fps = defaults.value(QStringLiteral("renderfps")).toString().toInt(&ok);
    EXPECT_TRUE(ok && fps >= 1 && fps <= 240);
    const int brightness = defaults.value(QStringLiteral("capturebrightness")).toString().toInt(&ok);
    EXPECT_TRUE(ok && brightness >= 0 && brightness <= 100);
}

using RegisterDefaultsTest = SettingsStoreFixture;

TEST_F(RegisterDefaultsTest, ShippedDefaultsAreRegistered)
{
    EXPECT_TRUE(MorvikSettingsHelper::registerDefaults(store));
    EXPECT_EQ(store.objectForKey(QStringLiteral("captureinterval")).typeId(), QMetaType::LongLong);
    EXPECT_EQ(store.stringForKey(QStringLiteral("capturelimitmode")), QStringLiteral("user"));
    // With the limit mode "user" the first section has no row for the limit value; with "timer" it
    // has eight rows.
    EXPECT_EQ(MorvikSettingsHelper::getCategories(store).at(0).size(), 7);
    EXPECT_FALSE(store.objectForKey(QStringLiteral("userrate")).isValid());
}

TEST_F(RegisterDefaultsTest, UnreadableListsLeaveTheDefaultsUnregistered)
{
    // Each case fails at a different step: no file, a file that does not parse, and one that
    // parses but has an array at its root. The malformed text breaks only after the value 5, so a
    // reader that kept what it had read so far would be caught below.
    const struct {
        const char* name;
        const char* contents;  // nullptr: no file
        const char* reason;
    } cases[] = {
        {"missing.plist", nullptr, "could not be read"},
        {"malformed.plist", "<plist><dict><key>captureinterval</key><integer>5</dict></plist>", "could not be read"},
        {"array.plist", "<plist><array><integer>5</integer></array></plist>", "is not a dictionary"},
    };
    for (const auto& c : cases) {
        const QString path = dir.filePath(QString::fromLatin1(c.name));
        if (c.contents) {
            // The file object ends with this block, which flushes and closes it before the helper
            // reads the path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(c.contents);
        }
        // A new capture for each case keeps an earlier case's message from satisfying this one.
        platform::LogCapture logged;
        EXPECT_FALSE(MorvikSettingsHelper::registerDefaultsFromFile(path, store)) << c.name;
        EXPECT_TRUE(logged.contains(
            QStringLiteral("Settings defaults not registered: %1 %2").arg(path, QString::fromLatin1(c.reason))))
            << qPrintable(logged.lines().join(QLatin1Char('\n')));
        // Only objectForKey can tell an absent value from a stored 0 or empty text, which the
        // typed getters below return for both.
        EXPECT_FALSE(store.objectForKey(QStringLiteral("captureinterval")).isValid()) << c.name;
        EXPECT_EQ(store.integerForKey(QStringLiteral("captureinterval")), 0);
        EXPECT_EQ(store.stringForKey(QStringLiteral("capturetimescale")), QString());
    }
}

// A bundle without the property lists: nothing registered, no titles, no crash.
TEST_F(RegisterDefaultsTest, BundleWithoutPropertyLists)
{
    testing_support::ScratchDir emptyBundle;
    // The root is static and outlasts the test. Other tests in the process may already have looked
    // up titles, so the empty results below need the helper to follow the change of root.
    platform::Bundle::setResourceRoot(emptyBundle.path());
    platform::LogCapture logged;
    EXPECT_FALSE(MorvikSettingsHelper::registerDefaults(store));
    EXPECT_EQ(MorvikSettingsHelper::titleForKey(QStringLiteral("captureheader")), QString());
    EXPECT_EQ(MorvikSettingsHelper::textForOption(QStringLiteral("fullsensor")), QString());
    // Put back before the log is examined. The checks since the change are all EXPECTs, which do
    // not return early; an ASSERT among them could leave the empty root to later tests.
    platform::Bundle::setResourceRoot(QStringLiteral(":/"));
    EXPECT_TRUE(logged.contains(QStringLiteral("Settings defaults not registered: no Settings.plist in ") +
                                emptyBundle.path()));
    EXPECT_TRUE(logged.contains(QStringLiteral("Settings texts missing: no SettingsKeys.plist in ") +
                                emptyBundle.path()));
    EXPECT_FALSE(store.objectForKey(QStringLiteral("renderfps")).isValid());
}

}  // namespace
