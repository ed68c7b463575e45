/*
 * Checks that a fatal signal leaves one complete report on disk and still kills the process. The
 * crashes happen in a separate helper program, run by crashHelper on the fixture's folder, and the
 * tests then read what it left in CrashReports. Tests about starting a reporter, refusing a second
 * one or meeting an unwritable folder run inside the test process and read the captured log. The
 * helper must have finished before reports are read.
 */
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

// One fatal signal and the name the report should give it; the name also serves as the test's
// suffix.
struct Crash {
    int number;
    const char* name;
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it, a failure would
// show the bytes of the struct.
void PrintTo(const Crash& crash, std::ostream* out)
{
    *out << crash.name;
}

class CrashReportFolder : public ::testing::Test {
protected:
    // Runs the helper, which starts a reporter on `dir` and dies as `mode` says (by
    // default of the signal itself), which must end it with `signalNumber`.
    void crashHelper(int signalNumber, const QString& mode = {})
    {
        QProcess helper;
        helper.start(QStringLiteral(MORVIK_CRASH_HELPER),
                     {dir.path(), mode.isEmpty() ? QString::number(signalNumber) : mode});
        ASSERT_TRUE(helper.waitForFinished());
        // CrashExit means a signal ended the helper. Its own exits, such as 3 when the reporter
        // did not start, count as normal exits and fail here.
        EXPECT_EQ(helper.exitStatus(), QProcess::CrashExit) << helper.readAllStandardError().toStdString();
        // On Unix, QProcess gives the number of the killing signal as the exit code after a crash.
        EXPECT_EQ(helper.exitCode(), signalNumber);
    }

    // Returns the text of the single report. With any other number it returns a note such as "0
    // reports", which fails the callers' text checks and shows up in their messages.
    QString onlyReport() const
    {
        const QStringList written = reports();
        if (written.size() != 1)
            return QStringLiteral("%1 reports").arg(written.size());
        QFile report(written.first());
        return report.open(QIODevice::ReadOnly) ? QString::fromUtf8(report.readAll()) : report.errorString();
    }

    // Sorted by name, so lists taken at different times can be compared directly. A missing folder
    // gives an empty list.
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
    const QString text = onlyReport();

    // For SIGSEGV, number 11 on Linux, this looks for "Signal: 11 (SIGSEGV)".
    EXPECT_TRUE(text.contains(QStringLiteral("Signal: %1 (%2)").arg(GetParam().number).arg(QLatin1String(GetParam().name))))
        << text.toStdString();
    // Read from the test's own bundle information, so the test and the helper have to carry the
    // same version.
    const QString version = platform::Bundle::infoValue(QStringLiteral("CFBundleVersion")).toString();
    EXPECT_TRUE(text.contains(QStringLiteral("Version: ") + version)) << text.toStdString();
    EXPECT_TRUE(text.contains(QRegularExpression(QStringLiteral("Time: \\d+ "))));
    // Takes all that follows the heading, so the program's name has to appear among the frames and
    // not merely higher up. Without the heading the section is empty and the check fails.
    const QString backtrace = text.section(QStringLiteral("Backtrace:\n"), 1);
    EXPECT_TRUE(backtrace.contains(QStringLiteral("morvik_crash_helper"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("helper-key")));
    // The closing line shows that the report was written to its end before the signal killed the
    // process.
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nEnd of report\n"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(CrashReporter, FatalSignal,
                         ::testing::Values(Crash{SIGSEGV, "SIGSEGV"}, Crash{SIGBUS, "SIGBUS"}, Crash{SIGILL, "SIGILL"},
                                           Crash{SIGFPE, "SIGFPE"}, Crash{SIGABRT, "SIGABRT"}),
                         [](const ::testing::TestParamInfo<Crash>& crash) { return std::string(crash.param.name); });

class ThreadCrashes : public CrashReportFolder, public ::testing::WithParamInterface<std::string> {};

// On threads the app starts: a stack overflow needs the thread's own signal stack to
// be reported at all, and threads crashing together must not cut the first report short.
TEST_P(ThreadCrashes, LeaveOneWholeReport)
{
    // Both modes die of SIGSEGV: running off a thread's stack raises it, and the crashing threads
    // raise it themselves.
    crashHelper(SIGSEGV, QString::fromStdString(GetParam()));
    const QString text = onlyReport();
    EXPECT_TRUE(text.startsWith(QStringLiteral("Crash report\nSignal: 11 (SIGSEGV)\n"))) << text.toStdString();
    EXPECT_TRUE(text.endsWith(QStringLiteral("\nEnd of report\n"))) << text.toStdString();
}

INSTANTIATE_TEST_SUITE_P(CrashReporter, ThreadCrashes,
                         ::testing::Values("overflow",  // a stack overflow on a started thread
                                           "threads"),  // eight started threads crashing at once
                         [](const ::testing::TestParamInfo<std::string>& mode) { return mode.param; });

TEST_F(CrashReportFolder, NextStartLogsEarlierReportsAndKeepsThem)
{
    // Two crashed runs; the reports are named by time and process, so they never collide.
    crashHelper(SIGSEGV);
    crashHelper(SIGABRT);
    const QStringList earlier = reports();
    // Two files show that the second run did not overwrite the first report.
    ASSERT_EQ(earlier.size(), 2);

    // Set up after the helper runs and before start, which is when earlier reports are logged.
    platform::LogCapture capture;
    CrashReporter reporter;
    QSignalSpy started(&reporter, &CrashReporter::started);
    reporter.start(QStringLiteral("secret-crash-key"), dir.path());
    EXPECT_TRUE(reporter.isStarted());
    EXPECT_EQ(started.size(), 1);
    for (const QString& path : earlier)
        EXPECT_TRUE(capture.contains(QStringLiteral("Crash report found: ") + path)) << path.toStdString();
    // Starting neither removes or renames old reports nor leaves a file for a run that has not
    // crashed.
    EXPECT_EQ(reports(), earlier);
    for (const QString& line : capture.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("secret-crash-key")));
}

TEST_F(CrashReportFolder, OnlyOneReporterHandlesSignals)
{
    CrashReporter first;
    first.start(QString(), dir.path());
    // If these tests share one process, a reporter started by an earlier test must have given up
    // the signals when it was destroyed, or this one could not start.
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
    // The blocker has the very path of the reports folder, so its name is the one the message must
    // show.
    EXPECT_TRUE(capture.contains(QStringLiteral("Crash reports folder not writable: %1; crash reporter not started")
                                     .arg(blocker.fileName())));
}

}  // namespace
