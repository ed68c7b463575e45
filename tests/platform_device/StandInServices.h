#pragma once

#include <QDBusConnection>
#include <QList>
#include <QObject>
#include <QString>

// Stand-ins for desktop services that this machine does not run, served over a
// real (private) bus so that the D-Bus conversation itself is exercised.

class ScreenSaverStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    explicit ScreenSaverStandIn(QDBusConnection bus);
    ~ScreenSaverStandIn() override;

    struct Inhibition {
        QString application;
        QString reason;
        uint cookie;
    };
    QList<Inhibition> inhibitions;  // every Inhibit call, in order
    QList<uint> released;           // every UnInhibit cookie, in order

public slots:
    uint Inhibit(const QString& application, const QString& reason);
    void UnInhibit(uint cookie);

private:
    QDBusConnection m_bus;
};

class UPowerDisplayDeviceStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.UPower.Device")
    Q_PROPERTY(double Percentage READ percentage)
    Q_PROPERTY(bool IsPresent READ isPresent)
    Q_PROPERTY(uint Type READ type)
public:
    UPowerDisplayDeviceStandIn(QDBusConnection bus, bool isPresent, uint type, double percentage);
    ~UPowerDisplayDeviceStandIn() override;

    double percentage() const { return m_percentage; }
    bool isPresent() const { return m_isPresent; }
    uint type() const { return m_type; }
    // Changes the charge and signals it the way UPower does.
    void setPercentage(double percentage);

private:
    QDBusConnection m_bus;
    bool m_isPresent;
    uint m_type;
    double m_percentage;
};
