#pragma once

#include <QObject>
#include <QPointer>
#include <cstdint>
#include <functional>
#include <memory>

namespace platform {

using TimerId = std::uint64_t;

// The source of time for every delay, timer, animation and worker sleep of the app.
// The real clock runs on the Qt event loop and the steady clock; a test installs a
// ManualClock and advances time itself, so no test sleeps through a delay.
class Clock {
public:
    virtual ~Clock() = default;

    // The clock in use now (the real one unless a ManualClock is installed).
    static Clock& current();

    // Seconds since an arbitrary, fixed origin; never goes back.
    virtual double now() const = 0;

    // Runs fn on the main thread once `delay` seconds have passed, unless cancelled
    // first or `context` is destroyed first. A null context means no lifetime guard.
    virtual TimerId schedule(double delay, QObject* context, std::function<void()> fn) = 0;
    virtual void cancel(TimerId id) = 0;

    // Blocks the calling worker thread for `seconds` of this clock's time, or until
    // wakeSleepers() is called. Returns true when woken early. Not for the main thread.
    virtual bool sleepFor(double seconds) = 0;
    // Ends every sleepFor in progress early (used when a worker must stop now).
    virtual void wakeSleepers() = 0;
};

// A clock that moves only when told. While one exists it is Clock::current().
class ManualClock final : public Clock {
public:
    ManualClock();
    ~ManualClock() override;
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    double now() const override;
    TimerId schedule(double delay, QObject* context, std::function<void()> fn) override;
    void cancel(TimerId id) override;
    bool sleepFor(double seconds) override;
    void wakeSleepers() override;

    // Moves time forward by `seconds` on the main thread, firing each due timer at its
    // own moment in time order (timers scheduled by those timers included) and
    // releasing worker sleeps whose end has come. Main-thread events (mainAsync,
    // mainSync) are served between steps; after releasing a worker it waits until that
    // worker sleeps again or ends, so a worker loop sees every step of one advance.
    void advance(double seconds);
    // Number of worker threads blocked in sleepFor right now.
    int sleepingThreads() const;
    // Blocks (processing events) until `count` workers sleep, or `timeoutMs` passes
    // in real time; true when reached.
    bool waitForSleepers(int count, int timeoutMs = 5000) const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform
