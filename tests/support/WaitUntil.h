#pragma once

#include <functional>

namespace testing_support {

// How many times longer work takes in this build than in a plain optimised one: the
// address sanitizer checks every memory access.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr double buildSlowdown = 5.0;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr double buildSlowdown = 5.0;
#else
inline constexpr double buildSlowdown = 1.0;
#endif
#else
inline constexpr double buildSlowdown = 1.0;
#endif

// The bound for what comes at once when the code works (a loopback answer, a worker's
// report), so that a fault fails in seconds and names what went wrong.
inline constexpr double shortBound = 10.0 * buildSlowdown;

// Serves the main thread's events until `done` or a generous real-time bound (60 s);
// false when the bound passed. Only broken code ever reaches the bound: this waits for
// real threads, it does not time anything.
bool waitUntil(const std::function<bool()>& done);
// The same with a bound of `seconds` of real time, for work that takes long (scaled by
// buildSlowdown) or, short, for an answer that comes at once when the code works.
bool waitUntil(const std::function<bool()>& done, double seconds);

}  // namespace testing_support
