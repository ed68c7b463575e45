// Time that moves only in advance(). Workers that sleep on it are released in time
// order with the timers, and advance() waits for each released worker to come back
// (sleep again or end) before it moves on, so a worker loop sees every step.
#include <QCoreApplication>
#include <QString>
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/core/Log.h"
#include "platform/dispatch/ClockRegistry.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/TimerQueue.h"

namespace platform {
namespace {

using detail::ScheduleKey;

// Generous: only a worker that blocks on something other than this clock takes this long.
constexpr int kWorkerReturnBoundMs = 10000;

struct Sleeper {
    ScheduleKey key;
    bool released = false;  // its end time came in advance()
    bool woken = false;     // ended early by wakeSleepers() or by the clock going away
};

struct ClockCore {
    mutable std::mutex mutex;
    std::condition_variable changed;
    double now = 0.0;
    detail::TimerQueue timers;
    std::vector<Sleeper*> sleepers;  // those blocked in sleepFor right now
    int workersOut = 0;              // released by advance() and not back yet
    bool closed = false;

    Sleeper* earliestSleeper() const
    {
        const auto found = std::min_element(sleepers.begin(), sleepers.end(),
            [](const Sleeper* a, const Sleeper* b) { return a->key < b->key; });
        return found == sleepers.end() ? nullptr : *found;
    }

    void wakeAll()
    {
        for (Sleeper* sleeper : sleepers)
            sleeper->woken = true;
        sleepers.clear();
        changed.notify_all();
    }
};

// Marks a worker released by advance() as back, at its next sleep or at its end.
struct ReleasedWorker {
    std::weak_ptr<ClockCore> clock;

    ~ReleasedWorker() { comeBack(); }

    // Call with the clock's mutex held when `locked` is that clock.
    void comeBack(const ClockCore* locked = nullptr)
    {
        const std::shared_ptr<ClockCore> core = clock.lock();
        clock.reset();
        if (!core)
            return;
        if (core.get() == locked) {
            --core->workersOut;
        } else {
            std::lock_guard lock(core->mutex);
            --core->workersOut;
        }
        core->changed.notify_all();
    }
};

thread_local ReleasedWorker releasedWorker;

// Serves main-thread work (posted events, mainSync calls) until `done`; false when the
// real-time bound passes first.
template <typename Done>
bool waitServingEvents(std::unique_lock<std::mutex>& lock, std::condition_variable& changed, int boundMs, Done done)
{
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(boundMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() >= giveUp)
            return false;
        lock.unlock();
        QCoreApplication::processEvents();
        lock.lock();
        changed.wait_for(lock, std::chrono::milliseconds(1), done);
    }
    return true;
}

}  // namespace

struct ManualClock::State {
    std::shared_ptr<ClockCore> core = std::make_shared<ClockCore>();
    Clock* previous = nullptr;
};

ManualClock::ManualClock()
    : m_state(std::make_unique<State>())
{
    m_state->previous = detail::installClock(this);
}

ManualClock::~ManualClock()
{
    detail::uninstallClock(this, m_state->previous);
    ClockCore& core = *m_state->core;
    std::lock_guard lock(core.mutex);
    core.closed = true;
    core.wakeAll();
}

double ManualClock::now() const
{
    const ClockCore& core = *m_state->core;
    std::lock_guard lock(core.mutex);
    return core.now;
}

TimerId ManualClock::schedule(double delay, QObject* context, std::function<void()> fn)
{
    ClockCore& core = *m_state->core;
    std::lock_guard lock(core.mutex);
    return core.timers.add(core.now + std::max(delay, 0.0), context, std::move(fn));
}

void ManualClock::cancel(TimerId id)
{
    ClockCore& core = *m_state->core;
    std::lock_guard lock(core.mutex);
    core.timers.remove(id);
}

bool ManualClock::sleepFor(double seconds)
{
    if (dispatch::isMainThread()) {
        log(QStringLiteral("ManualClock: sleepFor on the main thread would never end; not sleeping"));
        return false;
    }
    const std::shared_ptr<ClockCore> core = m_state->core;  // outlives this clock while we sleep
    std::unique_lock lock(core->mutex);
    releasedWorker.comeBack(core.get());
    if (core->closed)
        return true;
    if (seconds <= 0.0)
        return false;
    Sleeper sleeper{ScheduleKey{core->now + seconds, detail::nextScheduleId()}};
    core->sleepers.push_back(&sleeper);
    core->changed.notify_all();
    core->changed.wait(lock, [&] { return sleeper.released || sleeper.woken; });
    if (sleeper.released)
        releasedWorker.clock = core;
    return sleeper.woken;
}

void ManualClock::wakeSleepers()
{
    ClockCore& core = *m_state->core;
    std::lock_guard lock(core.mutex);
    core.wakeAll();
}

void ManualClock::advance(double seconds)
{
    if (!dispatch::isMainThread()) {
        log(QStringLiteral("ManualClock: advance called off the main thread; time not moved"));
        return;
    }
    ClockCore& core = *m_state->core;
    std::unique_lock lock(core.mutex);
    const double end = core.now + std::max(seconds, 0.0);
    for (;;) {
        lock.unlock();
        QCoreApplication::processEvents();
        lock.lock();

        std::optional<ScheduleKey> next = core.timers.first();
        Sleeper* sleeper = core.earliestSleeper();
        const bool sleeperFirst = sleeper && (!next || sleeper->key < *next);
        if (sleeperFirst)
            next = sleeper->key;
        if (!next || next->deadline > end)
            break;
        core.now = next->deadline;

        if (sleeperFirst) {
            std::erase(core.sleepers, sleeper);
            sleeper->released = true;
            // Counted against the number out before, so one worker stuck elsewhere (logged
            // below) does not hold up every later step.
            const int outBefore = core.workersOut++;
            core.changed.notify_all();
            if (!waitServingEvents(lock, core.changed, kWorkerReturnBoundMs, [&] { return core.workersOut <= outBefore; }))
                log(QStringLiteral("ManualClock: a released worker did not sleep again or end within %1 ms")
                        .arg(kWorkerReturnBoundMs));
        } else {
            const detail::ScheduledCall call = core.timers.takeFirst();
            lock.unlock();
            call.run();
            lock.lock();
        }
    }
    core.now = end;
}

int ManualClock::sleepingThreads() const
{
    const ClockCore& core = *m_state->core;
    std::lock_guard lock(core.mutex);
    return static_cast<int>(core.sleepers.size());
}

bool ManualClock::waitForSleepers(int count, int timeoutMs) const
{
    ClockCore& core = *m_state->core;
    std::unique_lock lock(core.mutex);
    return waitServingEvents(lock, core.changed, timeoutMs,
        [&] { return static_cast<int>(core.sleepers.size()) >= count; });
}

}  // namespace platform
