#include "platform/core/Bundle.h"
#include "platform/core/Log.h"
#include "platform/services/CrashReporter.h"
#include "support/TestDirs.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <csignal>
#include <gtest/gtest.h>
#include <ostream>

namespace {

using platform::CrashReporter;

struct Crash {
    int number;
    const char* name;
};

void PrintTo(const Crash& crash, std::ostream* out)
{
    *out << crash.name;
}

class CrashReportFolder : public ::testing::Test {
protected:
    // Runs the helper, which starts a reporter on `dir` and dies of the signal.
    void crashHelper(int signalNumber)
    {
        QProcess helper;
        helper.start(QStringLiteral(MORVIK_CRASH_HELPER), {dir.path(), QString::number(signalNumber)});
        ASSERT_TRUE(helper.waitForFinished());
        EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit) << helper.readAllStandardError().toStdString();
        EXPECT_EQ(helper.exitCode(), signalNumber);
    }

    QStringList reports() const
    {
        const QDir folder(dir.filePath(QStringLiteral("CrashReports")));
        QStringList paths;
        for (const QString& name : folder.entryList(QDir::Files, QDir::Name))
            paths.append(folder.filePath(name));
        return paths;
    }

    testing_support::ScratchDir dir;
};

class FatalSignal : public CrashReportFolder, public ::testing::WithParamInterface<Crash> {};

TEST_P(FatalSignal, FatalSignalLeavesAReportAndStillKills)
{
    crashHelper(GetParam().number);
    const QStringList written = reports();
    ASSERT_EQ(written.size(), 1);
    QFile report(written.first());
    ASSERT_TRUE(report.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(report.readAll());

    EXPECT_TRUE(text.contains(QStringLiteral("Signal: %1 (%2)").arg(GetParam().number).arg(QLatin1String(GetParam().name))))
        << text.toStdString();
    const QString version = platform::Bundle::infoValue(QStringLiteral("CFBundleVersion")).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("Version: ") + version)) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Time: \\d+ "))));
    const QString backtrace = text.section(QStringLiteral("Backtrace:\n"), 1);
    EXPECT_TRUE(backtrace.contains(QStringLiteral("morvik_crash_helper"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("helper-key")));
}

INSTANTIATE_TEST_SUITE_P(CrashReporter, FatalSignal,
                         ::testing::Values(Crash{SIGSEGV, "SIGSEGV"}, Crash{SIGBUS, "SIGBUS"}, Crash{SIGILL, "SIGILL"},
                                           Crash{SIGFPE, "SIGFPE"}, Crash{SIGABRT, "SIGABRT"}),
                         [](const ::testing::TestParamInfo<Crash>& crash) { return std::string(crash.param.name); });

TEST_F(CrashReportFolder, NextStartLogsEarlierReportsAndKeepsThem)
{
    // Two crashed runs; the reports are named by time and process, so they never collide.
    crashHelper(SIGSEGV);
    crashHelper(SIGABRT);
    const QStringList earlier = reports();
    ASSERT_EQ(earlier.size(), 2);

    platform::LogCapture capture;
    CrashReporter reporter;
    QSignalSpy started(&reporter, &CrashReporter::started);
    reporter.start(QStringLiteral("secret-crash-key"), dir.path());
    EXPECT_TRUE(reporter.isStarted());
    EXPECT_EQ(started.size(), 1);
    for (const QString& path : earlier)
        EXPECT_TRUE(capture.contains(QStringLiteral("Crash report found: ") + path)) << path.toStdString();
    EXPECT_EQ(reports(), earlier);
    for (const QString& line : capture.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("secret-crash-key")));
}

TEST_F(CrashReportFolder, OnlyOneReporterHandlesSignals)
{
    CrashReporter first;
    first.start(QString(), dir.path());
    ASSERT_TRUE(first.isStarted());

    platform::LogCapture capture;
    CrashReporter second;
    second.start(QString(), dir.path());
    EXPECT_FALSE(second.isStarted());
    EXPECT_TRUE(capture.contains(
        QStringLiteral("Crash reporter not started: another one handles fatal signals in this process")));
}

TEST_F(CrashReportFolder, UnwritableFolderIsLoggedAndNothingStarts)
{
    QFile blocker(dir.filePath(QStringLiteral("CrashReports")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));  // a file where the folder should go
    blocker.close();
    platform::LogCapture capture;
    CrashReporter reporter;
    reporter.start(QString(), dir.path());
    EXPECT_FALSE(reporter.isStarted());
    EXPECT_TRUE(capture.contains(QStringLiteral("Crash reports folder not writable: %1; crash reporter not started")
                                     .arg(blocker.fileName())));
}

}  // namespace
