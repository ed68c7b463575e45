/*
 * Reads the battery charge from UPower over the system bus and reports it as a level. start()
 * sends an asynchronous GetAll, and onProperties() turns the reply into either unavailable or a
 * subscription followed by the first levelChanged. After that, onPropertiesChanged() emits the
 * later levels. The change signal is subscribed to only once a battery has been found, and the
 * destructor undoes just a subscription that succeeded.
 */
#include "platform/device/UPowerBattery.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>

namespace platform {
namespace {

const QString service = QStringLiteral("org.freedesktop.UPower");
const QString displayDevicePath = QStringLiteral("/org/freedesktop/UPower/devices/DisplayDevice");
const QString deviceInterface = QStringLiteral("org.freedesktop.UPower.Device");
const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString changeSignal = QStringLiteral("PropertiesChanged");
const char* const changeSlot = SLOT(onPropertiesChanged(QString, QVariantMap, QStringList));
constexpr uint batteryType = 2;

// A percentage of 42.5 gives 0.425, and 104 is clamped to 1.0. An absent value is an invalid
// QVariant, which converts to 0.
double levelFromPercentage(const QVariant& percentage)
{
    return qBound(0.0, percentage.toDouble() / 100.0, 1.0);
}

}  // namespace

UPowerBattery::UPowerBattery(const QDBusConnection& systemBus, QObject* parent) : QObject(parent), m_bus(systemBus) {}

UPowerBattery::~UPowerBattery()
{
    if (m_subscribed)
        m_bus.disconnect(service, displayDevicePath, propertiesInterface, changeSignal, this, changeSlot);
}

void UPowerBattery::start()
{
    if (!m_bus.isConnected()) {
        emit unavailable(QStringLiteral("no system bus"));
        return;
    }
    QDBusMessage call = QDBusMessage::createMethodCall(service, displayDevicePath, propertiesInterface,
                                                       QStringLiteral("GetAll"));
    call << deviceInterface;
    // Parented to this object, so if it is destroyed while the call is pending, the watcher goes
    // too and the lambda never runs.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* finished) {
        finished->deleteLater();
        onProperties(finished->reply());
    });
}

void UPowerBattery::onProperties(const QDBusMessage& reply)
{
    if (reply.type() == QDBusMessage::ErrorMessage) {
        emit unavailable(reply.errorMessage());
        return;
    }
    const QList<QVariant> arguments = reply.arguments();
    const QVariantMap properties = arguments.isEmpty()
        ? QVariantMap()
        : qdbus_cast<QVariantMap>(arguments.first());
    // Properties absent from the reply read as false and 0, so an empty reply also ends here.
    if (!properties.value(QStringLiteral("IsPresent")).toBool()
        || properties.value(QStringLiteral("Type")).toUInt() != batteryType) {
        emit unavailable(QStringLiteral("no battery"));
        return;
    }
    if (!subscribe()) {
        emit unavailable(QStringLiteral("cannot follow battery changes"));
        return;
    }
    emit levelChanged(levelFromPercentage(properties.value(QStringLiteral("Percentage"))));
}

void UPowerBattery::onPropertiesChanged(const QString& interfaceName, const QVariantMap& changed,
                                        const QStringList& /*invalidated*/)
{
    // An update may carry other properties only; without Percentage the last level stands and
    // nothing is emitted.
    const auto percentage = changed.find(QStringLiteral("Percentage"));
    if (interfaceName == deviceInterface && percentage != changed.end())
        emit levelChanged(levelFromPercentage(*percentage));
}

bool UPowerBattery::subscribe()
{
    m_subscribed = m_bus.connect(service, displayDevicePath, propertiesInterface, changeSignal, this, changeSlot);
    return m_subscribed;
}

}  // namespace platform
