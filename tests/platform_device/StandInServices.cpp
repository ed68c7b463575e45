#include "StandInServices.h"

#include <QDBusMessage>
#include <QVariantMap>

namespace {

const QString screenSaverService = QStringLiteral("org.freedesktop.ScreenSaver");
const QString upowerService = QStringLiteral("org.freedesktop.UPower");
const QString displayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");

}  // namespace

ScreenSaverStandIn::ScreenSaverStandIn(QDBusConnection bus) : m_bus(bus)
{
    // The object comes before the name, so a client that sees the service can already reach it.
    m_bus.registerObject(QStringLiteral("/org/freedesktop/ScreenSaver"), this, QDBusConnection::ExportAllSlots);
    m_bus.registerService(screenSaverService);
}

ScreenSaverStandIn::~ScreenSaverStandIn()
{
    m_bus.unregisterService(screenSaverService);
}

uint ScreenSaverStandIn::Inhibit(const QString& application, const QString& reason)
{
    // Cookies run 1000, 1001 and so on. They stay distinct because UnInhibit() leaves the list
    // untouched.
    const uint cookie = 1000 + uint(inhibitions.size());
    inhibitions.append({application, reason, cookie});
    return cookie;
}

void ScreenSaverStandIn::UnInhibit(uint cookie)
{
    // An unknown or repeated cookie is recorded as well, so a test can spot surplus releases.
    released.append(cookie);
}

UPowerDisplayDeviceStandIn::UPowerDisplayDeviceStandIn(QDBusConnection bus, bool isPresent, uint type,
                                                       double percentage)
    : m_bus(bus), m_isPresent(isPresent), m_type(type), m_percentage(percentage)
{
    m_bus.registerObject(displayDevicePath, this, QDBusConnection::ExportAllProperties);
    m_bus.registerService(upowerService);
}

UPowerDisplayDeviceStandIn::~UPowerDisplayDeviceStandIn()
{
    m_bus.unregisterService(upowerService);
}

void UPowerDisplayDeviceStandIn::setPercentage(double percentage)
{
    // Stored before the signal goes out, so a client that reads the property in response gets the
    // new value.
    m_percentage = percentage;
    QDBusMessage changed = QDBusMessage::createSignal(displayDevicePath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                      QStringLiteral("PropertiesChanged"));
    // PropertiesChanged carries the interface, the changed values and the invalidated names, here
    // none. Exporting properties does not emit it, so it is sent by hand.
    changed << QStringLiteral("org.freedesktop.UPower.Device")
            << QVariantMap{{QStringLiteral("Percentage"), percentage}} << QStringList();
    m_bus.send(changed);
}
