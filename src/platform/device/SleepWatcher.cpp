/*
 * Delays system sleep through a logind lock while at least one hold token is alive. When logind
 * announces sleep, listeners are told first, and the lock is dropped once each live token reports
 * itself settled or the last token is gone. Waking takes a new lock if holds remain. The lock is a
 * file descriptor, and closing it is what lets sleep proceed, so m_lock must not outlive the need
 * for it.
 */
#include "platform/device/SleepWatcher.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <algorithm>

#include "platform/core/Bundle.h"
#include "platform/core/Log.h"

namespace platform {
namespace {

const QString service = QStringLiteral("org.freedesktop.login1");
const QString objectPath = QStringLiteral("/org/freedesktop/login1");
const QString managerInterface = QStringLiteral("org.freedesktop.login1.Manager");
constexpr int settleCheckMilliseconds = 20;
// A guarded pointer: when the replacement is destroyed it becomes null and shared() returns the
// app's own instance again.
QPointer<SleepWatcher> replacement;

}  // namespace

SleepWatcher::SleepWatcher(const QDBusConnection& systemBus, QObject* parent) : QObject(parent), m_bus(systemBus)
{
    // Without the PrepareForSleep signal nothing would say when to let go, so takeLock asks for no
    // lock unless this connection succeeded.
    m_connected = m_bus.isConnected() &&
                  m_bus.connect(service, objectPath, managerInterface, QStringLiteral("PrepareForSleep"), this,
                                SLOT(prepareForSleep(bool)));
    m_settleCheck.setInterval(settleCheckMilliseconds);
    connect(&m_settleCheck, &QTimer::timeout, this, &SleepWatcher::releaseWhenSettled);
}

SleepWatcher::~SleepWatcher() = default;

SleepWatcher& SleepWatcher::shared()
{
    if (replacement)
        return *replacement;
    // Owned by the application object, so it goes while the bus connection still works.
    static SleepWatcher* instance = new SleepWatcher(QDBusConnection::systemBus(), QCoreApplication::instance());
    return *instance;
}

void SleepWatcher::replaceShared(SleepWatcher* watcher)
{
    replacement = watcher;
}

// The caller must keep the returned token: the hold lasts as long as it does, and dropping the
// last copy ends it.
SleepWatcher::DelayToken SleepWatcher::holdSleep(const QString& why, std::function<bool()> settled)
{
    auto token = std::make_shared<Delay>(this, std::move(settled));
    ++m_holds;
    // The list holds weak pointers and is not trimmed on release, so expired entries are cleared
    // here.
    std::erase_if(m_delays, [](const std::weak_ptr<Delay>& delay) { return delay.expired(); });
    m_delays.push_back(token);
    m_why = why;
    // Once sleep has been announced no new lock is requested; prepareForSleep takes one after
    // waking.
    if (!m_sleeping)
        takeLock();
    return token;
}

// Runs from a token's destructor, when its weak pointer has already expired, so the settled check
// no longer asks that holder.
void SleepWatcher::released()
{
    --m_holds;
    if (m_holds == 0)
        m_lock.reset();  // closing our end of the pipe lets logind go on
    else if (m_sleeping)
        releaseWhenSettled();
}

void SleepWatcher::takeLock()
{
    // One lock serves all holds, and the pending flag stops a second hold from requesting another
    // before the first reply.
    if (!m_connected || m_lock || m_lockPending)
        return;
    QDBusMessage call = QDBusMessage::createMethodCall(service, objectPath, managerInterface, QStringLiteral("Inhibit"));
    call << QStringLiteral("sleep") << Bundle::infoValue(QStringLiteral("CFBundleName")).toString() << m_why
         << QStringLiteral("delay");
    m_lockPending = true;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        onLockReply(finished->reply());
    });
}

void SleepWatcher::onLockReply(const QDBusMessage& reply)
{
    m_lockPending = false;
    if (reply.type() == QDBusMessage::ErrorMessage) {
        log(QStringLiteral("Sleep watcher: no delay lock (%1)").arg(reply.errorMessage()));
        return;
    }
    const QList<QVariant> arguments = reply.arguments();
    // An empty or unsuitable reply gives an invalid descriptor, which is refused below.
    const QDBusUnixFileDescriptor lock =
        arguments.isEmpty() ? QDBusUnixFileDescriptor() : arguments.first().value<QDBusUnixFileDescriptor>();
    if (!lock.isValid()) {
        log(QStringLiteral("Sleep watcher: logind gave no lock"));
        return;
    }
    // Released, or the system went to sleep, while the request was on its way.
    if (m_holds > 0 && !m_sleeping)
        m_lock = lock;
}

void SleepWatcher::prepareForSleep(bool start)
{
    // Ignores a repeated announcement, so listeners hear each change once.
    if (start == m_sleeping)
        return;
    m_sleeping = start;
    if (start) {
        // Listeners come first, so they can begin finishing their work before holders are asked
        // whether they are settled.
        emit goingToSleep();
        releaseWhenSettled();
        return;
    }
    m_settleCheck.stop();
    emit wokeUp();
    // The lock was dropped for the sleep that just ended, so remaining holds need a new one for
    // the next.
    if (m_holds > 0)
        takeLock();
}

// Reached from the sleep announcement, from a released token and from the timer, so it may run
// repeatedly during one sleep.
void SleepWatcher::releaseWhenSettled()
{
    if (!m_sleeping)
        return;
    if (!everyHolderSettled()) {
        // Starting an active timer would restart its interval, so it is left running and asks
        // again every 20 ms.
        if (!m_settleCheck.isActive())
            m_settleCheck.start();
        return;
    }
    m_settleCheck.stop();
    m_lock.reset();
}

bool SleepWatcher::everyHolderSettled() const
{
    // An expired token counts as settled, and an empty list gives true, so sleep is not held up by
    // holders that are gone.
    return std::all_of(m_delays.begin(), m_delays.end(), [](const std::weak_ptr<Delay>& delay) {
        const DelayToken held = delay.lock();
        return !held || held->isSettled();
    });
}

SleepWatcher::Delay::Delay(SleepWatcher* watcher, std::function<bool()> settled)
    : m_watcher(watcher), m_settled(std::move(settled))
{
}

SleepWatcher::Delay::~Delay()
{
    if (m_watcher)
        m_watcher->released();
}

}  // namespace platform
