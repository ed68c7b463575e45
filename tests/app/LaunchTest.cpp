/*
 * Runs launch_probe as a separate process and checks the lines it prints and the files it leaves.
 * launch() points the probe's home, data, config and documents folders into a ScratchDir, so a
 * test can put files there beforehand and look at them afterwards. One test pins the printed lines
 * in their exact order; the others cover the store, leftovers of a zip export and settings that
 * cannot be used.
 */
#include "support/QtPrinters.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

namespace {

// Runs the launch probe in a home of its own, so every launch starts from nothing.
QStringList launch(const testing_support::ScratchDir& home, const QStringList& arguments = {})
{
    QProcess probe;
    // Starts from the current environment, so that the variables not replaced below still reach
    // the probe.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DOCUMENTS_DIR"), home.filePath(QStringLiteral("Documents")));
    // Lets the probe create its windows on a machine without a display.
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    probe.setProcessEnvironment(env);
    probe.start(QCoreApplication::applicationDirPath() + QStringLiteral("/launch_probe"), arguments);
    // These are EXPECTs because a fatal ASSERT cannot be used in a function that returns a value.
    // After a failure the test goes on with whatever output there is.
    EXPECT_TRUE(probe.waitForFinished(60000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(probe.exitCode(), 0) << probe.readAllStandardError().toStdString();
    // The output ends in a line break, which would otherwise add an empty last entry and upset the
    // comparison of whole lists.
    return QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

TEST(Launch, StepsComeInTheirOrder)
{
    testing_support::ScratchDir home;
    const QStringList lines = launch(home);
    // Defaults before the window; analytics before the window has its root;
    // the crash reporter last, after the root, the sharing set-up and the window showing.
    EXPECT_EQ(lines, (QStringList{
                         QStringLiteral("session defaults=yes window=yes navigation=yes root=no"),
                         QStringLiteral("crashreporter root=yes sharing=yes visible=yes"),
                         QStringLiteral("launched result=yes defaults=yes top=MorvikMainViewController"),
                     }));
}

TEST(Launch, LeavesTheStoreUnopened)
{
    testing_support::ScratchDir home;
    launch(home);
    EXPECT_FALSE(QFile::exists(home.filePath(QStringLiteral("data/Morvik/Morvik.sqlite"))));
    // The analytics file proves that the launch wrote to this very folder, so the missing store is
    // not just a wrong path.
    EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("data/Morvik/analytics.jsonl"))));
}

TEST(Launch, RemovesWhatAKilledZipExportLeftAndNothingElse)
{
    testing_support::ScratchDir home;
    const QString documents = home.filePath(QStringLiteral("Documents"));
    QDir().mkpath(documents);
    // The first name has the hidden export's form with a six-character ending and is to go. The
    // second ends in the four characters "mine" and the third is a finished archive, so both must
    // stay.
    for (const char* name : {".24122013_101530.zip.Ab3dE9", ".24122013_101530.zip.mine", "24122013_101530.zip"}) {
        QFile file(documents + QLatin1Char('/') + QString::fromLatin1(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("PK");
    }
    launch(home);
    // QDir::Hidden is needed to list names that begin with a dot. Sorting by name puts the dot
    // before the digit, which fixes the expected order.
    EXPECT_EQ(QDir(documents).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral(".24122013_101530.zip.mine"), QStringLiteral("24122013_101530.zip")}));
}

struct BadSettingsCase {
    const char* name;
    const char* contents;  // null: no "Settings.plist" at all
};

class LaunchWithBadSettings : public ::testing::TestWithParam<BadSettingsCase> {};

TEST_P(LaunchWithBadSettings, LeavesDefaultsUnregisteredAndStillStarts)
{
    testing_support::ScratchDir home;
    testing_support::ScratchDir resources;
    if (const char* contents = GetParam().contents) {
        QFile file(resources.filePath(QStringLiteral("Settings.plist")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(contents);
    }
    // The resource root is replaced as a whole, so the folder holds the case's file or, for
    // "Missing", nothing.
    const QStringList lines = launch(home, {QStringLiteral("--resources"), resources.path()});
    // Stops here on empty output, since last() must not be called on an empty list.
    ASSERT_FALSE(lines.isEmpty());
    // Only the start of the line is compared; which screen is on top is left open.
    EXPECT_TRUE(lines.last().startsWith(QStringLiteral("launched result=yes defaults=no"))) << lines.last().toStdString();
}

// The contents fail at different depths: no file, XML that breaks off inside a key, a well-formed
// list whose root is an array, and bytes that are not XML. The names become part of the test
// names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Settings, LaunchWithBadSettings,
    ::testing::Values(BadSettingsCase{"Missing", nullptr},
                      BadSettingsCase{"Truncated", "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>renderfps"},
                      BadSettingsCase{"NotADictionary",
                                      "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>24</string></array></plist>"},
                      BadSettingsCase{"NotXml", "\x89PNG\r\n\x1a\n"}),
    [](const ::testing::TestParamInfo<BadSettingsCase>& param) { return std::string(param.param.name); });

}  // namespace
