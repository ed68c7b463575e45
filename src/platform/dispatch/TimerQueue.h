#pragma once

#include <QObject>
#include <QPointer>
#include <functional>
#include <map>
#include <optional>
#include <unordered_map>

#include "platform/dispatch/Clock.h"

namespace platform::detail {

// Ids are unique across all clocks and grow with scheduling order, so they also break
// ties between equal deadlines. Unique across clocks because a timer may be cancelled
// through a clock other than the one it was scheduled on (after a test swaps clocks).
TimerId nextScheduleId();

// Orders work in time: by deadline, then by scheduling order.
struct ScheduleKey {
    double deadline;
    TimerId id;
    auto operator<=>(const ScheduleKey&) const = default;
};

struct ScheduledCall {
    ScheduleKey key;
    QPointer<QObject> context;
    bool guarded;  // had a context, so a destroyed one means "do not run"
    std::function<void()> fn;

    void run() const;
};

// The pending timers of one clock, earliest first. Not locked: its clock guards it.
class TimerQueue {
public:
    TimerId add(double deadline, QObject* context, std::function<void()> fn);
    void remove(TimerId id);
    std::optional<ScheduleKey> first() const;
    ScheduledCall takeFirst();

private:
    std::map<ScheduleKey, ScheduledCall> m_calls;
    std::unordered_map<TimerId, double> m_deadlines;
};

}  // namespace platform::detail
