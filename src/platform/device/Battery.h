#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>

namespace platform {

class Timer;
class UPowerBattery;

// The battery's charge, read from UPower when it runs and from the kernel's
// power_supply folder otherwise. The level is known, and its changes signalled,
// only while monitoring is on, so screens that do not watch it cost nothing.
// A machine without a battery reports -1 (unknown), never a low level.
// Main thread only.
class Battery : public QObject {
    Q_OBJECT
public:
    Battery(const QDBusConnection& systemBus, const QString& powerSupplyRoot, QObject* parent = nullptr);

    // The app's battery: UPower on the system bus, else /sys/class/power_supply.
    static Battery& shared();

    void setMonitoringEnabled(bool enabled);
    bool isMonitoringEnabled() const { return m_monitoring; }
    // 0..1, or -1 when unknown: monitoring off, no battery, or not read yet.
    double batteryLevel() const;

    // A level that stands in for the real sources until cleared, so that a
    // screen's reaction to a low battery can be tested.
    void setLevelOverride(double level);
    void clearLevelOverride();

    // Seconds between reads of the power_supply folder (UPower signals its changes).
    static constexpr double pollInterval = 30.0;

signals:
    void batteryLevelChanged(double level);

private:
    void startUPower();
    void stopSources();
    void usePowerSupply(const QString& whyNotUPower);
    void readPowerSupply();
    void setSourceLevel(double level);
    void publish();

    QDBusConnection m_systemBus;
    QString m_powerSupplyRoot;
    bool m_monitoring = false;
    double m_sourceLevel = -1;
    std::optional<double> m_override;
    double m_published = -1;
    UPowerBattery* m_upower = nullptr;  // while following UPower
    Timer* m_poll = nullptr;            // while polling power_supply
    bool m_reportedNoBattery = false;
};

}  // namespace platform
