/*
 * Holds a clock's pending calls in a map sorted by deadline, with an index from id to deadline so
 * that remove can rebuild the key from a bare id.
 */
#include "platform/dispatch/TimerQueue.h"

#include <atomic>

namespace platform::detail {

TimerId nextScheduleId()
{
    static std::atomic<TimerId> last{0};
    return ++last;
}

void ScheduledCall::run() const
{
    // A destroyed context leaves the QPointer null, which guarded tells apart from no context
    // given.
    if (guarded && !context)
        return;
    fn();
}

TimerId TimerQueue::add(double deadline, QObject* context, std::function<void()> fn)
{
    const ScheduleKey key{deadline, nextScheduleId()};
    m_calls.emplace(key, ScheduledCall{key, context, context != nullptr, std::move(fn)});
    m_deadlines.emplace(key.id, deadline);
    return key.id;
}

void TimerQueue::remove(TimerId id)
{
    const auto found = m_deadlines.find(id);
    if (found == m_deadlines.end())
        return;
    m_calls.erase(ScheduleKey{found->second, id});
    m_deadlines.erase(found);
}

std::optional<ScheduleKey> TimerQueue::first() const
{
    if (m_calls.empty())
        return std::nullopt;
    return m_calls.begin()->first;
}

ScheduledCall TimerQueue::takeFirst()
{
    // Needs a non-empty queue, which first() tells; the extracted node lets fn be moved out.
    auto node = m_calls.extract(m_calls.begin());
    m_deadlines.erase(node.key().id);
    return std::move(node.mapped());
}

}  // namespace platform::detail
