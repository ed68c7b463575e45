#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <future>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/dispatch/Dispatch.h"

namespace platform::dispatch {
namespace {

// Shared with the worker thread, so that a queue destroyed by one of its own tasks
// can let the thread finish on its own.
struct QueueCore {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> tasks;
    bool closing = false;

    // Runs until closed and empty: tasks queued before the close still run.
    void runTasks()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return closing || !tasks.empty(); });
                if (tasks.empty())
                    return;
                task = std::move(tasks.front());
                tasks.pop_front();
            }
            task();
        }
    }
};

}  // namespace

struct SerialQueue::State {
    QString label;
    std::shared_ptr<QueueCore> core = std::make_shared<QueueCore>();
    std::thread thread;
};

SerialQueue::SerialQueue(const QString& label)
    : m_state(std::make_unique<State>())
{
    m_state->label = label;
    m_state->thread = std::thread([core = m_state->core, name = label.left(15).toUtf8()] {
        // Linux keeps at most 15 characters; the name shows in debuggers and top.
        pthread_setname_np(pthread_self(), name.constData());
        core->runTasks();
    });
}

SerialQueue::~SerialQueue()
{
    {
        std::lock_guard lock(m_state->core->mutex);
        m_state->core->closing = true;
    }
    m_state->core->changed.notify_all();
    if (isCurrent())
        m_state->thread.detach();
    else
        m_state->thread.join();
}

QString SerialQueue::label() const
{
    return m_state->label;
}

void SerialQueue::async(std::function<void()> fn)
{
    // Notified under the lock: once it is released the task may already have run and
    // destroyed this queue.
    std::lock_guard lock(m_state->core->mutex);
    m_state->core->tasks.push_back(std::move(fn));
    m_state->core->changed.notify_one();
}

void SerialQueue::sync(std::function<void()> fn)
{
    if (isCurrent()) {
        fn();
        return;
    }
    // Shared, as the queue may still be inside set_value() when this thread returns.
    auto done = std::make_shared<std::promise<void>>();
    std::future<void> finished = done->get_future();
    async([&fn, done] {
        fn();
        done->set_value();
    });
    finished.wait();
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_state->thread.get_id();
}

}  // namespace platform::dispatch
