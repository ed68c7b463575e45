#include "platform/dispatch/Timer.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace platform {
namespace {

// A non-positive interval becomes this, so a repeating timer can never spin.
constexpr double kShortestInterval = 0.0001;

}  // namespace

Timer::Timer(double interval, bool repeats, std::function<void()> fire, QObject* parent)
    : QObject(parent)
    , m_interval(std::max(interval, kShortestInterval))
    , m_repeats(repeats)
    , m_fire(std::move(fire))
{
}

Timer::~Timer()
{
    invalidate();
}

Timer* Timer::scheduled(double interval, bool repeats, QObject* owner, std::function<void()> fire)
{
    auto* timer = new Timer(interval, repeats, std::move(fire), owner);
    timer->start();
    return timer;
}

void Timer::start()
{
    invalidate();
    m_valid = true;
    m_deadline = Clock::current().now() + m_interval;
    arm();
}

void Timer::invalidate()
{
    m_valid = false;
    if (m_pending)
        Clock::current().cancel(std::exchange(m_pending, 0));
}

bool Timer::isValid() const
{
    return m_valid;
}

void Timer::arm()
{
    Clock& clock = Clock::current();
    m_pending = clock.schedule(m_deadline - clock.now(), this, [this] { onFire(); });
}

void Timer::onFire()
{
    m_pending = 0;
    if (m_repeats) {
        // Firings missed while the main thread was busy are skipped, not bunched up.
        const double now = Clock::current().now();
        m_deadline += m_interval;
        if (m_deadline <= now)
            m_deadline += m_interval * (std::floor((now - m_deadline) / m_interval) + 1.0);
        arm();  // before the callback, so that it can invalidate or restart the timer
    } else {
        m_valid = false;
    }
    const std::function<void()> callback = m_fire;  // the callback may delete this timer
    callback();
}

}  // namespace platform
