/*
 * Accepts uploads on a loopback port, counts and discards their bodies, and sends a fixed answer.
 * The constructor opens the listener and only then starts the thread, which takes one connection
 * after another until the destructor raises the stop flag. If the set-up fails, no thread starts
 * and the listener stays at -1. The flag and the last body size are atomic because other threads
 * use them too.
 */
#include "SinkServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

namespace {

std::string lower(std::string text)
{
    // The cast to unsigned char matters: tolower is undefined for negative values.
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}

bool sendAll(int socket, const std::string& text)
{
    std::size_t sent = 0;
    while (sent < text.size()) {
        // send may take only part of the text, hence the loop. MSG_NOSIGNAL turns a closed peer
        // into an error return instead of a SIGPIPE that would end the process.
        const ssize_t n = ::send(socket, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        sent += std::size_t(n);
    }
    return true;
}

}  // namespace

SinkServer::SinkServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port, which getsockname then reads back.
    address.sin_port = 0;
    socklen_t length = sizeof(address);
    if (m_listener < 0 || ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0 ||
        ::listen(m_listener, 8) != 0 || ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        if (m_listener >= 0)
            ::close(m_listener);
        m_listener = -1;
        return;
    }
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

SinkServer::~SinkServer()
{
    m_stopping = true;
    // Joined before the listener is closed, as the thread still polls it.
    if (m_thread.joinable())
        m_thread.join();
    if (m_listener >= 0)
        ::close(m_listener);
}

void SinkServer::serve()
{
    while (!m_stopping) {
        pollfd waiting{m_listener, POLLIN, 0};
        // Wakes every 100 ms to look at the stop flag.
        if (::poll(&waiting, 1, 100) <= 0)
            continue;
        const int connection = ::accept(m_listener, nullptr, nullptr);
        if (connection < 0)
            continue;
        handle(connection);
        ::close(connection);
    }
}

void SinkServer::handle(int connection)
{
    std::vector<char> buffer(1 << 20);
    std::string head;
    std::size_t headerEnd = std::string::npos;
    std::int64_t bodyRead = 0;
    while (headerEnd == std::string::npos) {
        const ssize_t n = ::recv(connection, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            return;
        head.append(buffer.data(), std::size_t(n));
        // Searches all that has arrived, since the blank line may be split between two reads.
        headerEnd = head.find("\r\n\r\n");
    }
    const std::string headers = lower(head.substr(0, headerEnd));
    // Body bytes that came with the headers count: 300 bytes read with the blank line at 196 leave
    // 100.
    bodyRead = std::int64_t(head.size() - headerEnd - 4);
    std::int64_t length = 0;
    if (const std::size_t at = headers.find("\r\ncontent-length:"); at != std::string::npos)
        length = std::stoll(headers.substr(at + 17));
    if (headers.find("\r\nexpect: 100-continue") != std::string::npos && !sendAll(connection, "HTTP/1.1 100 Continue\r\n\r\n"))
        return;
    while (bodyRead < length) {
        const ssize_t n = ::recv(connection, buffer.data(), buffer.size(), 0);
        if (n <= 0)
            return;
        bodyRead += n;
    }
    m_lastBody = bodyRead;
    sendAll(connection,
            "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nContent-Length: 2\r\nConnection: close\r\n\r\n42");
}
