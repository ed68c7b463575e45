// The memory statistics line, from files in /proc/meminfo's format and the real one.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include "platform/core/Log.h"
#include "support/QtPrinters.h"
#include "support/TestDirs.h"
#include "util/MorvikGeneralUtils.h"

namespace {

// A plain EXPECT_TRUE, because gtest's ASSERT macros return without a value and this function
// returns a path. The text is flushed and the file closed when `file` goes at the return, before
// the caller has the path read.
QString writeFile(const testing_support::ScratchDir& dir, const QByteArray& text)
{
    const QString path = dir.filePath(QStringLiteral("meminfo"));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
    return path;
}

TEST(MemoryLog, LogsUsedFreeAndTotalBytesOrTheFailure)
{
    struct Case {
        const char* what;
        const char* meminfo;  // null: no file; values are multiples of 64 kB, so whole pages of any size
        const char* line;
    };
    // In the first case used is 819200 - 204800 = 614400 kB, or 629145600 bytes; MemAvailable and
    // Buffers play no part. In the second, the total of 6442450944 bytes less 2^32 gives
    // 2147483648 and the free 4296015872 gives 1048576, while used is below 2^32 and stays whole.
    const Case cases[] = {
        {"used counts what the kernel keeps besides the free, active and inactive pages",
         "MemTotal:         819200 kB\nMemFree:          204800 kB\nMemAvailable:     409600 kB\n"
         "Buffers:           10240 kB\nActive:           307200 kB\nInactive:         102400 kB\n",
         "used: 629145600 free: 209715200 total: 838860800"},
        {"figures past 32 bits wrap",
         "MemTotal:        6291456 kB\nMemFree:         4195328 kB\nActive:          1048576 kB\n"
         "Inactive:         524288 kB\n",
         "used: 2146435072 free: 1048576 total: 2147483648"},
        {"a missing count", "MemTotal:  819200 kB\nMemFree:  204800 kB\nActive:  307200 kB\n",
         "Failed to fetch vm statistics"},
        {"an unreadable count", "MemTotal:  819200 kB\nMemFree:  lots kB\nActive:  307200 kB\nInactive:  1 kB\n",
         "Failed to fetch vm statistics"},
        {"no file", nullptr, "Failed to fetch vm statistics"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new folder for each case, so that "no file" does not find the file an earlier case
        // wrote.
        testing_support::ScratchDir dir;
        const QString path = c.meminfo ? writeFile(dir, c.meminfo) : dir.filePath(QStringLiteral("meminfo"));
        platform::LogCapture logged;
        MorvikGeneralUtils::print_free_memory(path);
        // Comparing the whole list also proves that one line is logged, with no partial figures
        // before a failure.
        EXPECT_EQ(logged.lines(), QStringList{QString::fromLatin1(c.line)});
    }
}

TEST(MemoryLog, ReadsTheKernelsOwnReport)
{
    platform::LogCapture logged;
    MorvikGeneralUtils::print_free_memory();
    ASSERT_EQ(logged.lines().size(), 1);
    const QRegularExpression line(QStringLiteral("^used: (\\d+) free: (\\d+) total: (\\d+)$"));
    const QRegularExpressionMatch match = line.match(logged.lines().first());
    ASSERT_TRUE(match.hasMatch()) << logged.lines().first().toStdString();
    const quint32 used = match.captured(1).toUInt();
    const quint32 free = match.captured(2).toUInt();
    // The live figures differ on each run, so their relation is checked instead. The sum is cut to
    // 32 bits because the logged total wraps in the same way.
    EXPECT_EQ(match.captured(3).toUInt(), quint32(used + free));
}

}  // namespace
