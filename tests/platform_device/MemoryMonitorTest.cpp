/*
 * Checks the parsing of /proc/meminfo and the low-memory warnings drawn from it. MemoryMonitor
 * reads the report on a timer, compares the available memory with a threshold, and warns once per
 * fall until memory has recovered by a margin. Some tests feed evaluate() directly, while others
 * rewrite a scratch report and move a ManualClock. Warnings can also be posted from another thread
 * and must reach listeners on the main one.
 */
#include "platform/core/Log.h"
#include "platform/device/MemInfo.h"
#include "platform/device/MemoryMonitor.h"
#include "platform/dispatch/Clock.h"
#include "support/TestDirs.h"

#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QThread>
#include <gtest/gtest.h>
#include <thread>

namespace {

using platform::MemInfo;
using platform::MemoryMonitor;

constexpr qint64 MiB = 1024;  // in KiB, the unit of /proc/meminfo

// Both MemFree and MemAvailable get the second figure, because arg() replaces each occurrence of
// %2.
void writeMemInfo(const QString& path, qint64 totalKiB, qint64 availableKiB)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(QStringLiteral("MemTotal:       %1 kB\nMemFree:        %2 kB\nMemAvailable:   %2 kB\n")
                   .arg(totalKiB)
                   .arg(availableKiB)
                   .toLatin1());
}

TEST(MemInfo, ReadsTheRealReport)
{
    const std::optional<MemInfo> reading = platform::readMemInfo(QString::fromLatin1(platform::defaultMemInfoPath));
    ASSERT_TRUE(reading);
    EXPECT_GT(reading->totalKiB, 0);
    EXPECT_GE(reading->availableKiB, 0);
    // The real figures differ by machine and moment, so only their relation to each other can be
    // checked.
    EXPECT_LE(reading->availableKiB, reading->totalKiB);
}

TEST(MemInfo, RejectsReportsWithoutBothFigures)
{
    const testing_support::ScratchDir dir;
    // MemFree is no substitute for a missing MemAvailable: the first case has 10 kB free and is
    // still rejected.
    const struct {
        const char* name;
        const char* contents;
    } cases[] = {
        {"no MemAvailable (old kernel)", "MemTotal: 1000 kB\nMemFree: 10 kB\n"},
        {"garbage figure", "MemTotal: lots kB\nMemAvailable: 10 kB\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QFile file(dir.filePath(QStringLiteral("meminfo")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.contents);
        // Closing flushes the contents, so the reader does not see a file that is still empty.
        file.close();
        EXPECT_FALSE(platform::readMemInfo(file.fileName()));
    }
    EXPECT_FALSE(platform::readMemInfo(dir.filePath(QStringLiteral("missing"))));
}

TEST(MemoryMonitor, ThresholdIsTheLesserOfFivePercentAnd200MiB)
{
    // For 2048 MiB, five percent is about 102 MiB and is the lesser. For 32768 MiB it would be
    // about 1638 MiB, so the 200 MiB cap applies.
    EXPECT_EQ(MemoryMonitor::thresholdKiB(2048 * MiB), 2048 * MiB / 20);
    EXPECT_EQ(MemoryMonitor::thresholdKiB(32768 * MiB), 200 * MiB);
}

TEST(MemoryMonitor, WarnsOncePerCrossing)
{
    constexpr qint64 total = 16384 * MiB;  // threshold 200 MiB, re-armed above 250 MiB
    // The counts are running totals. 230 MiB is above the threshold but not above 250, so the
    // monitor stays disarmed and the fall to 150 adds nothing. 1000 MiB arms it again, exactly 200
    // is not yet low, and 50 brings the second warning.
    const struct {
        qint64 availableKiB;
        int warningsSoFar;
    } readings[] = {
        {4000 * MiB, 0},
        {199 * MiB, 1},  // falls below
        {100 * MiB, 1},  // still low
        {230 * MiB, 1},  // above the line but within the margin
        {150 * MiB, 1},
        {1000 * MiB, 1},  // plentiful again
        {200 * MiB, 1},   // at the line is not below it
        {50 * MiB, 2},    // a new fall
    };
    // The monitor is never started, so its path does not matter; readings go straight to
    // evaluate().
    MemoryMonitor monitor(QStringLiteral("/nonexistent/meminfo"));
    QSignalSpy warnings(&monitor, &MemoryMonitor::memoryWarning);
    for (const auto& reading : readings) {
        SCOPED_TRACE(reading.availableKiB / MiB);
        monitor.evaluate({total, reading.availableKiB});
        EXPECT_EQ(warnings.size(), reading.warningsSoFar);
    }
}

TEST(MemoryMonitor, PollsTheReportOnItsTimer)
{
    const testing_support::ScratchDir dir;
    const QString path = dir.filePath(QStringLiteral("meminfo"));
    writeMemInfo(path, 8192 * MiB, 4000 * MiB);
    platform::ManualClock clock;
    MemoryMonitor monitor(path);
    QSignalSpy warnings(&monitor, &MemoryMonitor::memoryWarning);
    monitor.start(5.0);
    clock.advance(5.0);
    EXPECT_TRUE(warnings.isEmpty());

    writeMemInfo(path, 8192 * MiB, 100 * MiB);
    // The report is already low, but the next poll is due only after a full 5.0, which the
    // following step completes.
    clock.advance(4.9);
    EXPECT_TRUE(warnings.isEmpty());
    clock.advance(0.1);
    EXPECT_EQ(warnings.size(), 1);
    // Ten more polls find memory still low and must not repeat the warning.
    clock.advance(50.0);
    EXPECT_EQ(warnings.size(), 1);

    monitor.stop();
    // Memory recovers and falls again, which would give a second warning if polling went on. A low
    // report alone would prove nothing, as the monitor had already warned.
    writeMemInfo(path, 8192 * MiB, 4000 * MiB);
    clock.advance(5.0);
    writeMemInfo(path, 8192 * MiB, 100 * MiB);
    clock.advance(5.0);
    EXPECT_EQ(warnings.size(), 1);
}

TEST(MemoryMonitor, UnreadableReportIsLoggedOnce)
{
    platform::LogCapture capture;
    platform::ManualClock clock;
    MemoryMonitor monitor(QStringLiteral("/nonexistent/meminfo"));
    monitor.start(1.0);
    // Ten polls fail, yet one line is logged.
    clock.advance(10.0);
    EXPECT_EQ(capture.count(QStringLiteral(
                  "Memory monitor: /nonexistent/meminfo gives no MemTotal and MemAvailable; no low-memory warnings")),
              1);
}

TEST(MemoryMonitor, PostedWarningsReachListenersOnTheMainThread)
{
    MemoryMonitor monitor(QStringLiteral("/nonexistent/meminfo"));
    QList<QThread*> threads;
    // Connected without a context object, the lambda runs in whichever thread emits the signal, so
    // the recorded thread shows where the emission took place.
    QObject::connect(&monitor, &MemoryMonitor::memoryWarning, [&] { threads.append(QThread::currentThread()); });

    monitor.postWarning();
    // Posted from the main thread, the warning arrives before postWarning() returns, with no event
    // loop needed.
    ASSERT_EQ(threads.size(), 1);

    std::thread worker([&] { monitor.postWarning(); });
    worker.join();
    // The worker has already ended; its warning waits in the main thread's queue until the event
    // loop runs.
    ASSERT_TRUE(QTest::qWaitFor([&] { return threads.size() == 2; }));
    EXPECT_EQ(threads[1], QCoreApplication::instance()->thread());
}

}  // namespace
