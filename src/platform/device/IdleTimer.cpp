/*
 * Turns an on/off flag into an inhibition held by the desktop's screen saver. The request is
 * asynchronous and its reply brings a cookie, which is needed to release the inhibition later.
 * While a reply is awaited, setDisabled only records the flag, and onInhibitReply then brings the
 * inhibition in line with it.
 */
#include "platform/device/IdleTimer.h"

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace platform {
namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString objectPath = QStringLiteral("/org/freedesktop/ScreenSaver");
const QString interfaceName = QStringLiteral("org.freedesktop.ScreenSaver");
const QString reason = QStringLiteral("Keeping the display awake while the camera is in use");

QDBusMessage screenSaverCall(const QString& method)
{
    return QDBusMessage::createMethodCall(service, objectPath, interfaceName, method);
}

}  // namespace

IdleTimer::IdleTimer(const QDBusConnection& sessionBus, QObject* parent) : QObject(parent), m_bus(sessionBus) {}

IdleTimer::~IdleTimer()
{
    if (m_cookie)
        uninhibit();
}

IdleTimer& IdleTimer::shared()
{
    // Owned by the application object, so it goes while the bus connection still works.
    static IdleTimer* instance = new IdleTimer(QDBusConnection::sessionBus(), QCoreApplication::instance());
    return *instance;
}

void IdleTimer::setDisabled(bool disabled)
{
    if (disabled == m_disabled)
        return;
    m_disabled = disabled;
    // Keeps one request in flight at most: setting, clearing and setting again before the reply
    // still sends a single Inhibit, whose cookie then serves.
    if (m_inhibitPending)
        return;  // the reply settles the state
    // After a failed request there is no cookie, so clearing the flag sends nothing.
    if (disabled)
        inhibit();
    else if (m_cookie)
        uninhibit();
}

void IdleTimer::inhibit()
{
    // Returns with no request pending, so clearing and setting the flag again makes a new attempt.
    if (!m_bus.isConnected()) {
        reportUnavailable(QStringLiteral("no session bus"));
        return;
    }
    QDBusMessage call = screenSaverCall(QStringLiteral("Inhibit"));
    call << Bundle::infoValue(QStringLiteral("CFBundleName")).toString() << reason;
    m_inhibitPending = true;
    // The watcher is a child of this object, so if the timer goes first the reply handler never
    // runs.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        // Deleted later because this runs inside the watcher's own signal and the reply is still
        // read from it below.
        finished->deleteLater();
        onInhibitReply(finished->reply());
    });
}

void IdleTimer::onInhibitReply(const QDBusMessage& reply)
{
    m_inhibitPending = false;
    if (reply.type() == QDBusMessage::ErrorMessage) {
        reportUnavailable(reply.errorMessage());
        return;
    }
    const QList<QVariant> arguments = reply.arguments();
    // An empty or unsuitable reply must not become a cookie, or a later UnInhibit would name an
    // inhibition that was not given.
    if (arguments.isEmpty() || !arguments.first().canConvert<uint>()) {
        reportUnavailable(QStringLiteral("unexpected reply to Inhibit"));
        return;
    }
    m_cookie = arguments.first().toUInt();
    if (!m_disabled)
        uninhibit();  // cleared while the request was on its way
}

// Needs a cookie to be present; callers check it or have just set it.
void IdleTimer::uninhibit()
{
    QDBusMessage call = screenSaverCall(QStringLiteral("UnInhibit"));
    call << *m_cookie;
    m_cookie.reset();
    // Sent without waiting for an answer, so it also suits the destructor.
    m_bus.send(call);
}

void IdleTimer::reportUnavailable(const QString& why)
{
    if (m_reportedUnavailable)
        return;
    m_reportedUnavailable = true;
    log(QStringLiteral("Idle timer: screen saver not reachable (%1); the display may blank as usual").arg(why));
}

}  // namespace platform
