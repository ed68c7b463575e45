/*
 * Follows the battery through one source at a time. Turning monitoring on starts UPower; if that
 * reports itself unavailable, it is dropped and the power_supply folder is read instead,
 * repeatedly if it has a battery. Both sources store their reading through setSourceLevel, and
 * overrides bypass it, but each change ends in publish, which signals only when the visible level
 * differs from the last one signalled.
 */
#include "platform/device/Battery.h"

#include "platform/core/Log.h"
#include "platform/device/PowerSupplyLevel.h"
#include "platform/device/UPowerBattery.h"
#include "platform/dispatch/Timer.h"

#include <QCoreApplication>

namespace platform {

Battery::Battery(const QDBusConnection& systemBus, const QString& powerSupplyRoot, QObject* parent)
    : QObject(parent), m_systemBus(systemBus), m_powerSupplyRoot(powerSupplyRoot)
{
}

Battery& Battery::shared()
{
    // Owned by the application object, so it goes while the bus connection still works.
    static Battery* instance = new Battery(QDBusConnection::systemBus(), QString::fromLatin1(defaultPowerSupplyRoot),
                                           QCoreApplication::instance());
    return *instance;
}

void Battery::setMonitoringEnabled(bool enabled)
{
    if (enabled == m_monitoring)
        return;
    m_monitoring = enabled;
    if (enabled) {
        startUPower();
        // Shows an override that was set while monitoring was off, without waiting for a source.
        publish();
    } else {
        stopSources();
        m_sourceLevel = -1;
        // Turning off sends no signal; forgetting the published level lets the next known one be
        // signalled after turning on again, even if it is the same.
        m_published = -1;
    }
}

double Battery::batteryLevel() const
{
    if (!m_monitoring)
        return -1;
    return m_override.value_or(m_sourceLevel);
}

void Battery::setLevelOverride(double level)
{
    m_override = level;
    publish();
}

void Battery::clearLevelOverride()
{
    m_override.reset();
    publish();
}

void Battery::startUPower()
{
    m_upower = new UPowerBattery(m_systemBus, this);
    // Connected before start, so that a signal sent during start is not missed.
    connect(m_upower, &UPowerBattery::levelChanged, this, &Battery::setSourceLevel);
    connect(m_upower, &UPowerBattery::unavailable, this, &Battery::usePowerSupply);
    m_upower->start();
}

void Battery::stopSources()
{
    if (m_upower) {
        // May be called from one of its own signals, so it goes later.
        m_upower->disconnect(this);
        m_upower->deleteLater();
        m_upower = nullptr;
    }
    delete m_poll;
    m_poll = nullptr;
}

// The first reading decides whether to poll: without a battery no timer is made, and the log line
// appears once per object.
void Battery::usePowerSupply(const QString& whyNotUPower)
{
    stopSources();
    readPowerSupply();
    if (m_sourceLevel >= 0) {
        m_poll = new Timer(pollInterval, true, [this] { readPowerSupply(); }, this);
        m_poll->start();
    } else if (!m_reportedNoBattery) {
        m_reportedNoBattery = true;
        log(QStringLiteral("Battery level unknown: UPower gives none (%1) and %2 lists no battery")
                .arg(whyNotUPower, m_powerSupplyRoot));
    }
}

void Battery::readPowerSupply()
{
    setSourceLevel(readPowerSupplyLevel(m_powerSupplyRoot).value_or(-1));
}

void Battery::setSourceLevel(double level)
{
    m_sourceLevel = level;
    publish();
}

void Battery::publish()
{
    const double level = batteryLevel();
    if (level == m_published)
        return;
    // Stored before the signal, so a listener that calls back in does not cause the same level to
    // be signalled again.
    m_published = level;
    emit batteryLevelChanged(level);
}

}  // namespace platform
