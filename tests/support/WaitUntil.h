#pragma once

#include <functional>

namespace testing_support {

// Serves the main thread's events until `done` or a generous real-time bound (60 s);
// false when the bound passed. Only broken code ever reaches the bound: this waits for
// real threads, it does not time anything.
bool waitUntil(const std::function<bool()>& done);

}  // namespace testing_support
