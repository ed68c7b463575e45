#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

// An HTTP server on 127.0.0.1 for uploads: on a thread of its own, one connection at a
// time, it reads each request's headers, says "100 Continue" when asked, reads the
// body of its Content-Length and throws it away, then answers "42" and closes. It keeps
// nothing of what it is sent, so it costs the uploader's machine no memory to speak of.
class SinkServer {
public:
    SinkServer();
    ~SinkServer();
    SinkServer(const SinkServer&) = delete;
    SinkServer& operator=(const SinkServer&) = delete;

    bool isListening() const { return m_listener >= 0; }
    std::uint16_t port() const { return m_port; }
    // Body bytes of the last request read whole.
    std::int64_t lastBodySize() const { return m_lastBody.load(); }

private:
    void serve();
    void handle(int connection);

    int m_listener = -1;
    std::uint16_t m_port = 0;
    std::atomic<bool> m_stopping{false};
    std::atomic<std::int64_t> m_lastBody{0};
    std::thread m_thread;
};
