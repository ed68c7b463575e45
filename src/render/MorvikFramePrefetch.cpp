/*
 * Runs the prepare function one frame ahead on a serial queue and passes the result back through a
 * future. prepareAhead starts a frame, and take collects it when the index matches or else makes
 * it on the spot. Both first wait out a frame nobody claimed, so two prepare calls of one object
 * do not overlap.
 */
#include "render/MorvikFramePrefetch.h"

#include <memory>

MorvikFramePrefetch::MorvikFramePrefetch(Prepare prepare)
    : m_prepare(std::move(prepare)), m_queue(QStringLiteral("frameReadQueue"))
{
}

MorvikFramePrefetch::~MorvikFramePrefetch()
{
    dropPending();
}

void MorvikFramePrefetch::prepareAhead(int index)
{
    dropPending();
    // A packaged_task cannot be copied, so the queued lambda holds it through a shared pointer.
    auto task = std::make_shared<std::packaged_task<std::optional<platform::PixelBuffer>()>>(
        [prepare = m_prepare, index] { return prepare(index); });
    m_pending = task->get_future();
    m_pendingIndex = index;
    m_queue.async([task] { (*task)(); });
}

std::optional<platform::PixelBuffer> MorvikFramePrefetch::take(int index)
{
    if (m_pendingIndex == index && m_pending.valid()) {
        m_pendingIndex = -1;
        return m_pending.get();
    }
    dropPending();
    return m_prepare(index);
}

void MorvikFramePrefetch::dropPending()
{
    if (m_pending.valid())
        m_pending.wait();
    m_pending = {};
    m_pendingIndex = -1;
}
