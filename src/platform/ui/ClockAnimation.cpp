/*
 * Plays key values over time by rescheduling one clock tick after another. start() applies the
 * first value and schedules a tick; each tick applies the interpolated value and schedules the
 * next, until the time is up and end() applies the last value and calls the finished callback.
 * Position always comes from the clock's time since the start, not from a count of ticks, so late
 * ticks do not stretch the animation. Callbacks may stop or delete the animation, so members are
 * touched after one only behind a guard.
 */
#include "platform/ui/ClockAnimation.h"

#include <QPointer>
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"

namespace platform {
namespace {

// Clock times are sums of floating-point steps; this much short of the end is the end.
constexpr double endTolerance = 1e-6;

int milliseconds(double seconds)
{
    // Rounded, not cut: a tick of 1/60 s becomes 17 ms, where a plain cast would give 16.
    return int(std::lround(seconds * 1000.0));
}

}  // namespace

ClockAnimation::ClockAnimation(QObject* parent) : QObject(parent) {}

ClockAnimation::ClockAnimation(double duration, const QVariantList& keyValues, Apply apply, QObject* parent)
    : QObject(parent)
{
    setDuration(duration);
    setKeyValues(keyValues);
    setApply(std::move(apply));
}

ClockAnimation* ClockAnimation::animate(QObject* owner, double duration, const QVariantList& keyValues, Apply apply,
                                        std::function<void()> finished)
{
    auto* animation = new ClockAnimation(duration, keyValues, std::move(apply), owner);
    QPointer<ClockAnimation> guard(animation);
    // The caller's callback may delete the owner and this animation with it, hence the guard. The
    // deletion is deferred because end() is still on the call stack.
    animation->setFinished([guard, finished = std::move(finished)] {
        if (finished)
            finished();
        if (guard)
            guard->deleteLater();
    });
    animation->start();
    return animation;
}

void ClockAnimation::setDuration(double seconds)
{
    m_duration = std::max(0.0, seconds);
    m_curve.setDuration(milliseconds(m_duration));
}

double ClockAnimation::duration() const
{
    return m_duration;
}

// Three values land at steps 0, 0.5 and 1. A single value is entered at both 0 and 1, so the curve
// has an end and stays constant.
void ClockAnimation::setKeyValues(const QVariantList& values)
{
    m_keyValues = values;
    QVariantAnimation::KeyValues steps;
    const qsizetype last = values.size() - 1;
    for (qsizetype i = 0; i <= last; ++i)
        steps.append({last > 0 ? double(i) / double(last) : 0.0, values.at(i)});
    if (last == 0)
        steps.append({1.0, values.first()});
    m_curve.setKeyValues(steps);
}

QVariantList ClockAnimation::keyValues() const
{
    return m_keyValues;
}

void ClockAnimation::setEasingCurve(const QEasingCurve& curve)
{
    m_curve.setEasingCurve(curve);
}

void ClockAnimation::setApply(Apply apply)
{
    m_apply = std::move(apply);
}

void ClockAnimation::setFinished(std::function<void()> finished)
{
    m_finished = std::move(finished);
}

void ClockAnimation::setHoldAtEnd(bool hold)
{
    m_holdAtEnd = hold;
}

bool ClockAnimation::holdAtEnd() const
{
    return m_holdAtEnd;
}

void ClockAnimation::start()
{
    cancelTick();
    if (m_keyValues.isEmpty()) {
        log(QStringLiteral("Animation started without key values"));
        return;
    }
    m_startTime = Clock::current().now();
    m_state = State::Running;
    QPointer<ClockAnimation> guard(this);
    apply(m_keyValues.first());
    // The first apply may have deleted, stopped or finished the animation; a tick is due only if
    // it still runs.
    if (guard && m_state == State::Running)
        scheduleTick();
}

void ClockAnimation::stop()
{
    if (m_state != State::Running)
        return;
    // Read before the state changes, since elapsed() asks the clock only while running.
    m_stoppedAt = elapsed();
    m_state = State::Stopped;
    cancelTick();
}

void ClockAnimation::finish()
{
    if (m_state == State::Running)
        end();
}

bool ClockAnimation::isRunning() const
{
    return m_state == State::Running;
}

double ClockAnimation::elapsed() const
{
    switch (m_state) {
    case State::Idle:
        return 0.0;
    case State::Running:
        return std::clamp(Clock::current().now() - m_startTime, 0.0, m_duration);
    case State::Stopped:
        return m_stoppedAt;
    case State::Ended:
        return m_duration;
    }
    return 0.0;
}

QVariant ClockAnimation::currentValue() const
{
    if (m_keyValues.isEmpty())
        return {};
    if (m_state == State::Ended)
        return m_keyValues.last();
    m_curve.setCurrentTime(milliseconds(elapsed()));
    return m_curve.currentValue();
}

void ClockAnimation::apply(const QVariant& value)
{
    // A copy: the callback may delete this animation (with its owner).
    const Apply callback = m_apply;
    if (callback)
        callback(value);
}

// Not clamped, unlike elapsed(): it goes below zero once the clock is past the end, which the
// callers take as finished.
double ClockAnimation::remaining() const
{
    return m_duration - (Clock::current().now() - m_startTime);
}

void ClockAnimation::scheduleTick()
{
    const double left = remaining();
    if (left <= endTolerance) {
        end();
        return;
    }
    // The last step is shortened to land on the end: 0.04 s gives two full ticks and then one of
    // about 0.0067 s. A duration of zero never gets here and ends inside start().
    m_tick = Clock::current().schedule(std::min(tickInterval, left), this, [this] { tick(); });
}

void ClockAnimation::tick()
{
    // This timer has fired, so its id is dropped before a callback can lead to cancelTick().
    m_tick = 0;
    if (remaining() <= endTolerance) {
        end();
        return;
    }
    QPointer<ClockAnimation> guard(this);
    apply(currentValue());
    if (guard && m_state == State::Running)
        scheduleTick();
}

void ClockAnimation::cancelTick()
{
    if (m_tick) {
        Clock::current().cancel(m_tick);
        m_tick = 0;
    }
}

void ClockAnimation::end()
{
    // finish() can arrive while a tick is still scheduled.
    cancelTick();
    m_state = State::Ended;
    QPointer<ClockAnimation> guard(this);
    apply(m_holdAtEnd ? m_keyValues.last() : QVariant());
    if (!guard)
        return;
    // A copy, because the callback may delete this animation and the function stored in it.
    const std::function<void()> finished = m_finished;
    if (finished)
        finished();
}

}  // namespace platform
