#pragma once

#include <functional>
#include <thread>

namespace platform::dispatch {

// Starts fn on a new thread that has an alternate signal stack of its own while fn
// runs, so the crash handler can still report a stack overflow on it. Every thread
// the app starts itself starts here.
std::thread startThread(std::function<void()> fn);

}  // namespace platform::dispatch
