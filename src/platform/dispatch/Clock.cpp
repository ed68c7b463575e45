#include "platform/dispatch/Clock.h"

#include <atomic>

#include "platform/dispatch/ClockRegistry.h"

namespace platform {
namespace {

// Null while no other clock is installed, so the real one is built only when used.
std::atomic<Clock*> installedClock{nullptr};

}  // namespace

Clock& Clock::current()
{
    Clock* clock = installedClock.load(std::memory_order_acquire);
    return clock ? *clock : detail::systemClock();
}

namespace detail {

Clock* installClock(Clock* clock)
{
    return installedClock.exchange(clock, std::memory_order_acq_rel);
}

void uninstallClock(Clock* installed, Clock* previous)
{
    installedClock.compare_exchange_strong(installed, previous, std::memory_order_acq_rel);
}

}  // namespace detail
}  // namespace platform
