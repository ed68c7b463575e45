// The real clock: steady time, timers fired on the main thread by one Qt timer that is
// always set to the earliest pending deadline.
#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <condition_variable>
#include <mutex>

#include "platform/dispatch/ClockRegistry.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/TimerQueue.h"

namespace platform::detail {
namespace {

// Far beyond any delay of the app, and small enough for the steady clock's ticks.
constexpr double kLongestSleep = 1e9;

class SystemClock final : public Clock {
public:
    double now() const override
    {
        using Seconds = std::chrono::duration<double>;
        return std::chrono::duration_cast<Seconds>(std::chrono::steady_clock::now().time_since_epoch()).count();
    }

    TimerId schedule(double delay, QObject* context, std::function<void()> fn) override
    {
        TimerId id = 0;
        {
            std::lock_guard lock(m_mutex);
            id = m_timers.add(now() + std::max(delay, 0.0), context, std::move(fn));
        }
        if (dispatch::isMainThread())
            rearm();
        else
            dispatch::mainAsync([this] { rearm(); });
        return id;
    }

    // A cancelled timer may still wake the Qt timer once; it then finds nothing due.
    void cancel(TimerId id) override
    {
        std::lock_guard lock(m_mutex);
        m_timers.remove(id);
    }

    bool sleepFor(double seconds) override
    {
        const auto until = std::chrono::steady_clock::now()
            + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                std::chrono::duration<double>(std::min(seconds, kLongestSleep)));
        std::unique_lock lock(m_sleepMutex);
        const auto generation = m_wakeGeneration;
        return m_sleepEnded.wait_until(lock, until, [&] { return m_wakeGeneration != generation; });
    }

    void wakeSleepers() override
    {
        {
            std::lock_guard lock(m_sleepMutex);
            ++m_wakeGeneration;
        }
        m_sleepEnded.notify_all();
    }

private:
    // Main thread only.
    void rearm()
    {
        std::optional<ScheduleKey> first;
        {
            std::lock_guard lock(m_mutex);
            first = m_timers.first();
        }
        QTimer* timer = wakeTimer();
        if (!first) {
            timer->stop();
            return;
        }
        // Rounded up: a Qt timer that fires before the deadline would only re-arm.
        const double waitMs = std::ceil(std::max(0.0, first->deadline - now()) * 1000.0);
        timer->start(std::chrono::milliseconds(static_cast<int>(std::min(waitMs, double(INT_MAX)))));
    }

    // Main thread only. Timers scheduled by these callbacks with no delay run in the
    // next round, after the events already waiting.
    void fireDue()
    {
        const double dueBy = now();
        while (const std::optional<ScheduledCall> call = takeDue(dueBy))
            call->run();
        rearm();
    }

    std::optional<ScheduledCall> takeDue(double dueBy)
    {
        std::lock_guard lock(m_mutex);
        const std::optional<ScheduleKey> first = m_timers.first();
        if (!first || first->deadline > dueBy)
            return std::nullopt;
        return m_timers.takeFirst();
    }

    QTimer* wakeTimer()
    {
        if (!m_wakeTimer) {
            // Owned by the application, so it goes with it.
            m_wakeTimer = new QTimer(QCoreApplication::instance());
            m_wakeTimer->setSingleShot(true);
            m_wakeTimer->setTimerType(Qt::PreciseTimer);
            QObject::connect(m_wakeTimer, &QTimer::timeout, m_wakeTimer, [this] { fireDue(); });
        }
        return m_wakeTimer;
    }

    mutable std::mutex m_mutex;
    TimerQueue m_timers;
    QPointer<QTimer> m_wakeTimer;

    std::mutex m_sleepMutex;
    std::condition_variable m_sleepEnded;
    std::uint64_t m_wakeGeneration = 0;
};

}  // namespace

Clock& systemClock()
{
    // Never destroyed: detached threads may still sleep on it while the process exits.
    static SystemClock* clock = new SystemClock;
    return *clock;
}

}  // namespace platform::detail
