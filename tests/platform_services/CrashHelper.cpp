// Usage: morvik_crash_helper <data folder> <signal number>
#include "platform/services/CrashReporter.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdio>
#include <sys/resource.h>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: morvik_crash_helper <data folder> <signal number>\n", stderr);
        return 2;
    }
    const rlimit noCoreFile{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFile);

    QCoreApplication app(argc, argv);
    platform::CrashReporter reporter;
    reporter.start(QStringLiteral("helper-key"), QString::fromLocal8Bit(argv[1]));
    if (!reporter.isStarted())
        return 3;
    std::raise(QByteArray(argv[2]).toInt());
    return 4;  // not reached: the signal ends the process
}
