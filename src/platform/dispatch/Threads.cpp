#include "platform/dispatch/Threads.h"

#include <csignal>
#include <memory>

namespace platform::dispatch {
namespace {

// Room for the crash handler's report and backtrace.
constexpr size_t kSignalStackBytes = 64 * 1024;

// The calling thread's alternate signal stack while it lives; the one before comes
// back at its end, before the memory goes.
class AlternateSignalStack {
public:
    AlternateSignalStack() : m_memory(std::make_unique<char[]>(kSignalStackBytes))
    {
        stack_t stack{};
        stack.ss_sp = m_memory.get();
        stack.ss_size = kSignalStackBytes;
        m_installed = ::sigaltstack(&stack, &m_previous) == 0;
    }

    ~AlternateSignalStack()
    {
        if (!m_installed)
            return;
        if (m_previous.ss_flags & SS_DISABLE) {
            stack_t off{};
            off.ss_flags = SS_DISABLE;
            ::sigaltstack(&off, nullptr);
        } else {
            ::sigaltstack(&m_previous, nullptr);
        }
    }

    AlternateSignalStack(const AlternateSignalStack&) = delete;
    AlternateSignalStack& operator=(const AlternateSignalStack&) = delete;

private:
    std::unique_ptr<char[]> m_memory;
    stack_t m_previous{};
    bool m_installed = false;
};

}  // namespace

std::thread startThread(std::function<void()> fn)
{
    return std::thread([fn = std::move(fn)] {
        const AlternateSignalStack signalStack;
        fn();
    });
}

}  // namespace platform::dispatch
