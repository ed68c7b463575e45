#include "platform/services/CrashSignalHandler.h"

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <time.h>
#include <unistd.h>

namespace platform::crash {
namespace {

// Everything the handler touches is prepared at install time: after a crash only
// async-signal-safe calls (open, write, time, getpid, gettid, nanosleep, sigaction,
// raise, and backtrace, which was called once beforehand) may run.
struct FatalSignal {
    int number;
    const char* name;
};
constexpr std::array<FatalSignal, 5> fatalSignals{{
    {SIGSEGV, "SIGSEGV"},
    {SIGBUS, "SIGBUS"},
    {SIGILL, "SIGILL"},
    {SIGFPE, "SIGFPE"},
    {SIGABRT, "SIGABRT"},
}};

constexpr int maxFrames = 64;

char reportFolder[maxFolderLength + 1];
char appVersion[64];
std::array<struct sigaction, fatalSignals.size()> previousActions;
bool installed = false;
// The thread writing the report (0 while none is), and whether it has written it.
std::atomic<long> reporter{0};
std::atomic<bool> reported{false};
// How long a second crashing thread waits for the first thread's report.
constexpr int kReportWaitMs = 10000;

// A stack of its own for the installing thread, so that a stack overflow can still be
// reported; threads the app starts get theirs from dispatch::startThread.
constexpr size_t alternateStackSize = 64 * 1024;
alignas(16) char alternateStack[alternateStackSize];
stack_t previousStack;

class Text {
public:
    void add(const char* text)
    {
        while (*text && m_length < sizeof(m_buffer) - 1)
            m_buffer[m_length++] = *text++;
        m_buffer[m_length] = '\0';
    }
    void add(unsigned long long number)
    {
        char digits[24];
        char* first = digits + sizeof(digits) - 1;
        *first = '\0';
        do {
            *--first = char('0' + number % 10);
            number /= 10;
        } while (number > 0);
        add(first);
    }
    const char* c_str() const { return m_buffer; }
    void writeTo(int fd) const
    {
        size_t done = 0;
        while (done < m_length) {
            const ssize_t written = ::write(fd, m_buffer + done, m_length - done);
            if (written <= 0)
                return;
            done += size_t(written);
        }
    }

private:
    char m_buffer[maxFolderLength + 256];
    size_t m_length = 0;
};

const char* signalName(int number)
{
    for (const FatalSignal& fatal : fatalSignals)
        if (fatal.number == number)
            return fatal.name;
    return "unknown";
}

void writeReport(int number)
{
    const auto now = static_cast<unsigned long long>(std::time(nullptr));
    const auto pid = static_cast<unsigned long long>(::getpid());

    Text path;
    path.add(reportFolder);
    path.add("/crash-");
    path.add(now);
    path.add("-");
    path.add(pid);
    path.add(".txt");
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0)
        return;

    Text header;
    header.add("Crash report\nSignal: ");
    header.add(static_cast<unsigned long long>(number));
    header.add(" (");
    header.add(signalName(number));
    header.add(")\nTime: ");
    header.add(now);
    header.add(" (seconds since 1970-01-01 UTC)\nVersion: ");
    header.add(appVersion);
    header.add("\nProcess: ");
    header.add(pid);
    header.add("\nBacktrace:\n");
    header.writeTo(fd);

    void* frames[maxFrames];
    backtrace_symbols_fd(frames, backtrace(frames, maxFrames), fd);
    Text end;
    end.add("End of report\n");
    end.writeTo(fd);
    ::close(fd);
}

// Another thread is writing the report: let it finish, since this thread's default
// action would end the process under it. Bounded, in case that thread is stuck.
void waitForReport()
{
    const timespec millisecond{0, 1000 * 1000};
    for (int waited = 0; !reported.load() && waited < kReportWaitMs; ++waited)
        ::nanosleep(&millisecond, nullptr);
}

void onFatalSignal(int number, siginfo_t*, void*)
{
    const long self = ::syscall(SYS_gettid);
    long none = 0;
    if (reporter.compare_exchange_strong(none, self)) {
        writeReport(number);
        reported = true;
    } else if (none != self) {
        waitForReport();  // not on the reporting thread itself, where it would never end
    }
    struct sigaction defaultAction {};
    defaultAction.sa_handler = SIG_DFL;
    sigemptyset(&defaultAction.sa_mask);
    ::sigaction(number, &defaultAction, nullptr);
    // Still blocked inside the handler: it is delivered, with the default action,
    // as soon as the handler returns.
    ::raise(number);
}

void copyBounded(char* target, size_t capacity, const QByteArray& source)
{
    const size_t length = std::min(size_t(source.size()), capacity - 1);
    std::memcpy(target, source.constData(), length);
    target[length] = '\0';
}

}  // namespace

bool installHandlers(const QByteArray& folder, const QByteArray& version)
{
    if (installed || size_t(folder.size()) > maxFolderLength)
        return false;
    copyBounded(reportFolder, sizeof(reportFolder), folder);
    copyBounded(appVersion, sizeof(appVersion), version);
    reporter = 0;
    reported = false;

    // The first backtrace call loads the unwinder, which allocates; do it now.
    void* warmUp[1];
    backtrace(warmUp, 1);

    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = alternateStackSize;
    ::sigaltstack(&stack, &previousStack);

    struct sigaction action {};
    action.sa_sigaction = onFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < fatalSignals.size(); ++i)
        ::sigaction(fatalSignals[i].number, &action, &previousActions[i]);
    installed = true;
    return true;
}

void uninstallHandlers()
{
    if (!installed)
        return;
    for (size_t i = 0; i < fatalSignals.size(); ++i)
        ::sigaction(fatalSignals[i].number, &previousActions[i], nullptr);
    ::sigaltstack(&previousStack, nullptr);
    installed = false;
}

}  // namespace platform::crash
