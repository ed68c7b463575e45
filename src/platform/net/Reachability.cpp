/*
 * Reduces the system's reachability levels to one flag and signals only when that flag flips. The
 * shared object is made on first use and hooks itself to the system's change signal; an object
 * built directly keeps its given value until setReachable is called.
 */
#include "platform/net/Reachability.h"

#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkInformation>
#include <QPointer>
#include <QUrl>

#include "platform/core/Log.h"

namespace platform::net {

namespace {

bool reachableAt(QNetworkInformation::Reachability reachability)
{
    // Unknown is not a reason to hold work back.
    return reachability != QNetworkInformation::Reachability::Disconnected;
}

}  // namespace

Reachability& Reachability::shared()
{
    // The application object owns the instance. Once it has deleted it, this guarded pointer reads
    // null and the next call makes a new one.
    static QPointer<Reachability> system;
    if (!system) {
        system = new Reachability(true, QCoreApplication::instance());
        system->followSystem();
    }
    return *system;
}

Reachability::Reachability(bool reachable, QObject* parent) : QObject(parent), m_reachable(reachable) {}

bool Reachability::isHostReachable(const QUrl& url) const
{
    const QString host = url.host();
    if (m_followsSystem && (host == QLatin1String("localhost") || QHostAddress(host).isLoopback()))
        return true;
    return m_reachable;
}

void Reachability::setReachable(bool reachable)
{
    if (m_reachable == reachable)
        return;
    m_reachable = reachable;
    emit reachabilityChanged(reachable);
}

void Reachability::followSystem()
{
    // Set before the backend is tried, so the loopback rule also holds where there is none.
    m_followsSystem = true;
    if (!QNetworkInformation::loadBackendByFeatures(QNetworkInformation::Feature::Reachability)) {
        platform::log(QStringLiteral("Network reachability is not known on this system; the network counts as reachable"));
        return;
    }
    QNetworkInformation* information = QNetworkInformation::instance();
    // The signal tells changes only, so the present state is read once by hand.
    setReachable(reachableAt(information->reachability()));
    connect(information, &QNetworkInformation::reachabilityChanged, this,
            [this](QNetworkInformation::Reachability now) { setReachable(reachableAt(now)); });
}

}  // namespace platform::net
