#pragma once

#include <functional>
#include <future>
#include <memory>

namespace platform::dispatch::detail {

// A task handed to another thread for a caller that waits for it. The queued task
// alone owns the promise, so a task destroyed without running (pending events are
// deleted at shutdown) breaks it and wakes the caller instead of leaving it waiting.
class HandOff {
public:
    explicit HandOff(const std::function<void()>& fn) : m_fn(fn) {}

    // The task to queue; call once.
    std::function<void()> task()
    {
        auto done = std::make_shared<std::promise<void>>();
        m_finished = done->get_future();
        return [&fn = m_fn, done] {
            fn();
            done->set_value();
        };
    }

    // Waits until the task ran (true) or was dropped without running (false).
    bool wait()
    {
        try {
            m_finished.get();
            return true;
        } catch (const std::future_error&) {
            return false;
        }
    }

private:
    const std::function<void()>& m_fn;
    std::future<void> m_finished;
};

}  // namespace platform::dispatch::detail
