#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QVariantMap>

class QDBusMessage;

namespace platform {

// The charge UPower reports for its display device (the combined system battery),
// read once and then followed through its property-change signals.
class UPowerBattery : public QObject {
    Q_OBJECT
public:
    explicit UPowerBattery(const QDBusConnection& systemBus, QObject* parent = nullptr);
    ~UPowerBattery() override;

    // Asks UPower for the display device; answers with levelChanged or unavailable.
    void start();

signals:
    void levelChanged(double level);  // 0..1
    void unavailable(const QString& why);

private slots:
    void onPropertiesChanged(const QString& interfaceName, const QVariantMap& changed, const QStringList& invalidated);

private:
    void onProperties(const QDBusMessage& reply);
    bool subscribe();

    QDBusConnection m_bus;
    bool m_subscribed = false;
};

}  // namespace platform
