#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "platform/dispatch/Clock.h"

namespace platform::dispatch {

bool isMainThread();

// Queues fn on the main thread's event loop and returns at once.
void mainAsync(std::function<void()> fn);
// Runs fn on the main thread and waits for it; runs it inline when called there.
// False, with a log line, when fn did not run: no application, or the task was
// dropped unrun (the event loop ended first); the caller goes on without its result.
bool mainSync(std::function<void()> fn);
// Runs fn on the main thread after `seconds` of Clock::current() time; cancelled
// when `context` (if any) is destroyed first.
TimerId after(double seconds, QObject* context, std::function<void()> fn);
// Runs fn on a new thread of its own that ends with it (started by startThread).
void detachThread(std::function<void()> fn);

// A named queue that runs its tasks one after another, in order, on one worker thread.
class SerialQueue {
public:
    explicit SerialQueue(const QString& label);
    ~SerialQueue();  // finishes the tasks already queued, then ends the thread
    SerialQueue(const SerialQueue&) = delete;
    SerialQueue& operator=(const SerialQueue&) = delete;

    QString label() const;
    void async(std::function<void()> fn);
    // Waits for fn; runs it inline when called from the queue itself. False when fn
    // was dropped unrun: queued after the queue had finished its last task.
    bool sync(std::function<void()> fn);
    bool isCurrent() const;                // true on this queue's own thread

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform::dispatch
