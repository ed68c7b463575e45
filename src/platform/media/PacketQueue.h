#pragma once

#include "platform/media/FfmpegSupport.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace platform {

// Encoded packets handed from one thread to another, at most `capacity` waiting: the
// producer waits while the queue is full, the consumer while it is empty.
class PacketQueue {
public:
    explicit PacketQueue(size_t capacity) : m_capacity(capacity) {}

    // False once the queue is stopped; the packet is then dropped.
    bool push(ffmpeg::Packet packet)
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || m_packets.size() < m_capacity; });
        if (m_stopped)
            return false;
        m_packets.push_back(std::move(packet));
        m_changed.notify_all();
        return true;
    }
    // The next packet; null once the producer has closed the queue and all are taken,
    // or once the queue is stopped.
    ffmpeg::Packet pop()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_stopped || m_closed || !m_packets.empty(); });
        if (m_stopped || m_packets.empty())
            return nullptr;
        ffmpeg::Packet packet = std::move(m_packets.front());
        m_packets.pop_front();
        m_changed.notify_all();
        return packet;
    }
    // The producer has no more packets.
    void close() { setFlag(m_closed); }
    // The consumer takes no more: a waiting push returns.
    void stop() { setFlag(m_stopped); }

private:
    void setFlag(bool& flag)
    {
        std::lock_guard lock(m_mutex);
        flag = true;
        m_changed.notify_all();
    }

    const size_t m_capacity;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<ffmpeg::Packet> m_packets;
    bool m_closed = false;
    bool m_stopped = false;
};

}  // namespace platform
