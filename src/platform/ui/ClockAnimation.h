#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QVariant>
#include <QVariantAnimation>
#include <functional>

#include "platform/dispatch/Clock.h"

namespace platform {

// A value animation driven by Clock::current(), so that tests move it with a
// ManualClock. Key values are spread evenly over the duration with linear steps
// between neighbours (shaped by the easing curve, linear unless set); every value type
// QVariantAnimation interpolates works (numbers, points, sizes, rects, colours). The
// apply callback gets the value at start, about 60 times a second and at the end.
class ClockAnimation : public QObject {
    Q_OBJECT
public:
    using Apply = std::function<void(const QVariant& value)>;
    static constexpr double tickInterval = 1.0 / 60.0;

    explicit ClockAnimation(QObject* parent = nullptr);
    ClockAnimation(double duration, const QVariantList& keyValues, Apply apply, QObject* parent = nullptr);

    // Starts an animation that belongs to `owner` (it stops if the owner goes first)
    // and deletes itself once finished.
    static ClockAnimation* animate(QObject* owner, double duration, const QVariantList& keyValues, Apply apply,
                                   std::function<void()> finished = {});

    void setDuration(double seconds);
    double duration() const;
    void setKeyValues(const QVariantList& values);
    QVariantList keyValues() const;
    void setEasingCurve(const QEasingCurve& curve);
    void setApply(Apply apply);
    void setFinished(std::function<void()> finished);
    // Held (the default): the last key value stays applied after the end. Not held:
    // the apply callback's last call gets an invalid QVariant, which means "show the
    // unanimated state again".
    void setHoldAtEnd(bool hold);
    bool holdAtEnd() const;

    // Starts from the first key value now; restarts if running.
    void start();
    // Stays where it is; the finished callback does not run.
    void stop();
    // Jumps to the end now and finishes, as if the time had run out.
    void finish();
    bool isRunning() const;

    // Seconds since start, at most the duration; frozen by stop().
    double elapsed() const;
    // The value at elapsed() (the first key value before start).
    QVariant currentValue() const;

private:
    double remaining() const;
    void apply(const QVariant& value);
    void scheduleTick();
    void tick();
    void cancelTick();
    void end();

    double m_duration = 0.0;
    QVariantList m_keyValues;
    mutable QVariantAnimation m_curve;  // the interpolation only; never run on its own
    Apply m_apply;
    std::function<void()> m_finished;
    bool m_holdAtEnd = true;
    enum class State { Idle, Running, Stopped, Ended } m_state = State::Idle;
    double m_startTime = 0.0;
    double m_stoppedAt = 0.0;
    TimerId m_tick = 0;  // dropped by the clock itself when this object goes
};

}  // namespace platform
