/*
 * Plays the login service on the bus it is given, with a pipe behind each lock. Inhibit() keeps
 * the read end and sends the write end to the caller; isLockHeld() then looks for a pipe whose
 * writer is still open. The read ends stay in the list until destruction, released or not.
 */
#include "support/LogindStandIn.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace {

const QString logindService = QStringLiteral("org.freedesktop.login1");

// The writer has closed its end (or never wrote and is gone).
bool writerClosed(int readEnd)
{
    // A zero timeout keeps this from blocking: an open, silent writer gives no event, while a
    // closed one wakes poll and makes read return 0.
    pollfd watched{readEnd, POLLIN, 0};
    if (poll(&watched, 1, 0) <= 0)
        return false;
    char byte = 0;
    return read(readEnd, &byte, 1) == 0;
}

}  // namespace

LogindStandIn::LogindStandIn(QDBusConnection bus) : m_bus(bus)
{
    m_bus.registerObject(QStringLiteral("/org/freedesktop/login1"), this,
                         QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals);
    m_bus.registerService(logindService);
}

LogindStandIn::~LogindStandIn()
{
    m_bus.unregisterService(logindService);
    for (int end : m_ownEnds)
        close(end);
}

bool LogindStandIn::isLockHeld() const
{
    for (int end : m_ownEnds) {
        if (!writerClosed(end))
            return true;
    }
    return false;
}

void LogindStandIn::prepareForSleep(bool start)
{
    emit PrepareForSleep(start);
}

QDBusUnixFileDescriptor LogindStandIn::Inhibit(const QString& what, const QString& who, const QString& why,
                                               const QString& mode)
{
    inhibitCalls.append(QStringList{what, who, why, mode}.join(QLatin1Char('/')));
    int ends[2] = {-1, -1};
    // Close-on-exec keeps the ends out of programs started later, where an inherited write end
    // would make a released lock look held.
    if (pipe2(ends, O_CLOEXEC) != 0)
        return {};
    m_ownEnds.append(ends[0]);
    // QDBusUnixFileDescriptor sends a duplicate; the original write end is ours to close.
    QDBusUnixFileDescriptor lock(ends[1]);
    close(ends[1]);
    return lock;
}
