#pragma once

#include <QObject>
#include <functional>

#include "platform/dispatch/Clock.h"

namespace platform {

// A run-loop timer on the main thread, driven by Clock::current(). A repeating timer
// fires every `interval` seconds until invalidated or destroyed.
class Timer : public QObject {
    Q_OBJECT
public:
    Timer(double interval, bool repeats, std::function<void()> fire, QObject* parent = nullptr);
    ~Timer() override;

    // Convenience: a started timer owned by `owner`.
    static Timer* scheduled(double interval, bool repeats, QObject* owner, std::function<void()> fire);

    void start();
    void invalidate();
    bool isValid() const;
    double interval() const { return m_interval; }

private:
    void arm();
    void onFire();

    double m_interval;
    bool m_repeats;
    std::function<void()> m_fire;
    double m_deadline = 0.0;  // of the next firing; repeats count from it, not from now
    TimerId m_pending = 0;
    bool m_valid = false;
};

}  // namespace platform
