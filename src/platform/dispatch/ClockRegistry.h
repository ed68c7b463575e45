#pragma once

#include "platform/dispatch/Clock.h"

namespace platform::detail {

// The real clock: steady time, timers on the Qt event loop of the main thread.
Clock& systemClock();

// Makes `clock` Clock::current() and returns the one it replaces.
Clock* installClock(Clock* clock);
// Puts `previous` back, provided `installed` is still the current one.
void uninstallClock(Clock* installed, Clock* previous);

}  // namespace platform::detail
