#pragma once

#include "platform/dispatch/Dispatch.h"
#include "platform/media/PixelBuffer.h"

#include <functional>
#include <future>
#include <optional>

// Makes the frame loop's next pixel buffer on a thread of its own while the loop
// pauses after a frame: at most one frame ahead, so at most one extra frame is in
// memory and the loop still takes its frames one by one, in order. Used from the
// loop's thread only.
class MorvikFramePrefetch {
public:
    using Prepare = std::function<std::optional<platform::PixelBuffer>(int index)>;

    explicit MorvikFramePrefetch(Prepare prepare);
    // Waits for a frame still being prepared.
    ~MorvikFramePrefetch();
    MorvikFramePrefetch(const MorvikFramePrefetch&) = delete;
    MorvikFramePrefetch& operator=(const MorvikFramePrefetch&) = delete;

    // Starts preparing frame `index`, after the one being prepared (if any) is dropped.
    void prepareAhead(int index);
    // Frame `index`: the one prepared ahead (waiting for it to be done), else made now.
    std::optional<platform::PixelBuffer> take(int index);

private:
    void dropPending();

    Prepare m_prepare;
    platform::dispatch::SerialQueue m_queue;
    int m_pendingIndex = -1;
    std::future<std::optional<platform::PixelBuffer>> m_pending;
};
