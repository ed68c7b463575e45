// Usage: morvik_crash_helper <data folder> <signal number | overflow | threads>
// Starts a crash reporter, then dies: of the signal raised on the main thread, of a
// stack overflow on a thread the app starts, or of several such threads crashing at once.
#include "platform/dispatch/Threads.h"
#include "platform/services/CrashReporter.h"

#include <QCoreApplication>
#include <climits>
#include <csignal>
#include <cstdio>
#include <latch>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

volatile int depthLimit = INT_MAX;  // never reached; keeps the recursion from being folded away

int deeper(int depth)
{
    volatile char frame[1024];
    frame[0] = char(depth);
    if (depth >= depthLimit)
        return frame[0];
    return deeper(depth + 1) + frame[0];
}

[[noreturn]] void overflowOnAThread()
{
    platform::dispatch::startThread([] { std::printf("%d\n", deeper(0)); }).join();
    std::_Exit(5);  // not reached
}

// All of them crash together, so most arrive while the first report is being written.
[[noreturn]] void crashManyThreads()
{
    constexpr int kThreads = 8;
    std::latch ready(kThreads);
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.push_back(platform::dispatch::startThread([&ready] {
            ready.arrive_and_wait();
            std::raise(SIGSEGV);
        }));
    }
    for (std::thread& thread : threads)
        thread.join();
    std::_Exit(5);  // not reached
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fputs("usage: morvik_crash_helper <data folder> <signal number | overflow | threads>\n", stderr);
        return 2;
    }
    const rlimit noCoreFile{0, 0};
    setrlimit(RLIMIT_CORE, &noCoreFile);

    QCoreApplication app(argc, argv);
    platform::CrashReporter reporter;
    reporter.start(QStringLiteral("helper-key"), QString::fromLocal8Bit(argv[1]));
    if (!reporter.isStarted())
        return 3;
    const QByteArray mode(argv[2]);
    if (mode == "overflow")
        overflowOnAThread();
    if (mode == "threads")
        crashManyThreads();
    std::raise(mode.toInt());
    return 4;  // not reached: the signal ends the process
}
