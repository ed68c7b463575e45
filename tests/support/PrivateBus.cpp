/*
 * Starts a dbus-daemon and takes its address from the first line it prints, so the constructor
 * blocks until the bus can be reached. If the daemon fails to start, the address stays empty and
 * isRunning() is false.
 */
#include "support/PrivateBus.h"

PrivateBus::PrivateBus()
{
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address")});
    if (!m_daemon.waitForStarted() || !m_daemon.waitForReadyRead())
        return;
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateBus::~PrivateBus()
{
    // Qt keeps named connections open until told otherwise, so they are dropped before their bus
    // ends.
    for (const QString& name : m_connections)
        QDBusConnection::disconnectFromBus(name);
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

QDBusConnection PrivateBus::connect()
{
    static int serial = 0;
    // Qt returns the existing connection for a name already in use; the running number makes each
    // call open a new one.
    const QString name = QStringLiteral("private-bus-%1").arg(++serial);
    m_connections.append(name);
    return QDBusConnection::connectToBus(m_address, name);
}

QDBusConnection missingBus()
{
    return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/morvik-test-bus"),
                                         QStringLiteral("missing-bus"));
}
