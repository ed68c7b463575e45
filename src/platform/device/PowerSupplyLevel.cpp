/*
 * Averages the charge of the system's own batteries, reading each attribute from its small text
 * file and treating an unreadable one as empty.
 */
#include "platform/device/PowerSupplyLevel.h"

#include <QDir>
#include <QFile>

namespace platform {
namespace {

QString readAttribute(const QDir& supply, const QString& name)
{
    QFile file(supply.filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromLatin1(file.readAll()).trimmed();
}

}  // namespace

std::optional<double> readPowerSupplyLevel(const QString& root)
{
    double sum = 0;
    int batteries = 0;
    const QDir rootDir(root);
    for (const QString& name : rootDir.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir supply(rootDir.filePath(name));
        // A supply without a "scope" file gives an empty text here and still counts.
        if (readAttribute(supply, QStringLiteral("type")) != QLatin1String("Battery")
            || readAttribute(supply, QStringLiteral("scope")) == QLatin1String("Device"))
            continue;
        bool ok = false;
        const int capacity = readAttribute(supply, QStringLiteral("capacity")).toInt(&ok);
        // A battery without a readable figure is left out of the average, not counted as empty.
        if (!ok)
            continue;
        sum += qBound(0, capacity, 100) / 100.0;
        ++batteries;
    }
    if (batteries == 0)
        return std::nullopt;
    // Capacities of 80 and 40 give (0.8 + 0.4) / 2 = 0.6.
    return sum / batteries;
}

}  // namespace platform
