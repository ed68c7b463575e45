/*
 * Picks two figures out of a memory report by line name and gives a result only when both were
 * read as numbers.
 */
#include "platform/device/MemInfo.h"

#include <QFile>

namespace platform {

std::optional<MemInfo> readMemInfo(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    std::optional<qint64> total;
    std::optional<qint64> available;
    // Lines look like "MemAvailable:   24313056 kB".
    for (const QByteArray& line : file.readAll().split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray name = line.left(colon);
        if (name != "MemTotal" && name != "MemAvailable")
            continue;
        bool ok = false;
        // For "MemAvailable:   24313056 kB" the trimmed rest splits into "24313056" and "kB", and
        // the first part is converted.
        const qint64 kib = line.mid(colon + 1).trimmed().split(' ').value(0).toLongLong(&ok);
        if (!ok)
            continue;
        if (name == "MemTotal")
            total = kib;
        else
            available = kib;
    }
    // Optionals tell a missing line from a figure of 0, which is a valid reading.
    if (!total || !available)
        return std::nullopt;
    return MemInfo{*total, *available};
}

}  // namespace platform
