/*
 * Sets up a private home for a benchmark through environment variables, and reads the process's
 * peak memory from the Linux proc file system.
 */
#include "BenchSupport.h"

#include <QDir>
#include <QFile>

namespace bench_support {

void pointHomeAt(const QString& home)
{
    for (const char* sub : {"data", "config", "cache", "Documents", "Videos"})
        QDir(home).mkpath(QString::fromLatin1(sub));
    qputenv("HOME", home.toUtf8());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/data")).toUtf8());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/config")).toUtf8());
    qputenv("XDG_CACHE_HOME", (home + QStringLiteral("/cache")).toUtf8());
    // A platform already chosen in the environment is kept, so a run can still be shown on a real
    // display.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
}

qint64 peakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // For "VmHWM:  5120 kB" the label's six characters are cut, the padding is trimmed and the
        // first word gives 5120.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

}  // namespace bench_support
