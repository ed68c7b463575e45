#include <pthread.h>

#include <condition_variable>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/HandOff.h"
#include "platform/dispatch/Threads.h"

namespace platform::dispatch {
namespace {

// Shared with the worker thread, so that a queue destroyed by one of its own tasks
// can let the thread finish on its own.
struct QueueCore {
    std::mutex mutex;
    std::condition_variable changed;
    std::deque<std::function<void()>> tasks;
    bool closing = false;
    bool finished = false;  // the worker has returned; nothing queued now would run

    // Runs until closed and empty: tasks queued before the close still run.
    void runTasks()
    {
        for (;;) {
            std::function<void()> task;
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return closing || !tasks.empty(); });
                if (tasks.empty()) {
                    finished = true;
                    return;
                }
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
    m_state->thread = startThread([core = m_state->core, name = label.left(15).toUtf8()] {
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
    QueueCore& core = *m_state->core;
    std::unique_lock lock(core.mutex);
    if (core.finished) {
        const QString label = m_state->label;
        lock.unlock();
        fn = nullptr;  // dropped here, outside the lock: a waiting sync() wakes
        log(QStringLiteral("Queue \"%1\" has finished; task dropped").arg(label));
        return;
    }
    // Notified under the lock: once it is released the task may already have run and
    // destroyed this queue.
    core.tasks.push_back(std::move(fn));
    core.changed.notify_one();
}

bool SerialQueue::sync(std::function<void()> fn)
{
    if (isCurrent()) {
        fn();
        return true;
    }
    detail::HandOff handOff(fn);
    async(handOff.task());
    return handOff.wait();
}

bool SerialQueue::isCurrent() const
{
    return std::this_thread::get_id() == m_state->thread.get_id();
}

}  // namespace platform::dispatch
