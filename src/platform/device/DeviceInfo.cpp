/*
 * Gets the machine's model and system release from small text files. An unreadable file reads as
 * empty, so it takes the same fallback path as a file without the wanted value, and each final
 * fallback is logged.
 */
#include "platform/device/DeviceInfo.h"

#include "platform/core/Log.h"

#include <QFile>
#include <QSysInfo>

namespace platform::device {
namespace {

// Value of KEY=value or KEY="value" in an os-release file; empty when absent.
QString osReleaseValue(const QByteArray& contents, const QByteArray& key)
{
    // The '=' belongs to the prefix, so a search for VERSION would not match a VERSION_ID line.
    const QByteArray prefix = key + '=';
    for (const QByteArray& line : contents.split('\n')) {
        if (!line.startsWith(prefix))
            continue;
        QByteArray value = line.mid(prefix.size()).trimmed();
        // Strips only a matching pair of quotes; the size check keeps a lone quote from counting
        // as both ends.
        if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
            value = value.mid(1, value.size() - 2);
        return QString::fromUtf8(value);
    }
    return {};
}

QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

QString modelName(const QString& productNamePath)
{
    // Trimming drops the line end and turns a name made of blanks into an empty one, which falls
    // back to "PC".
    const QString name = QString::fromUtf8(readFile(productNamePath)).trimmed();
    if (!name.isEmpty())
        return name;
    log(QStringLiteral("Device model unknown (%1 gives no product name); using \"PC\"").arg(productNamePath));
    return QStringLiteral("PC");
}

QString systemVersion(const QString& osReleasePath)
{
    const QByteArray contents = readFile(osReleasePath);
    for (const char* key : {"PRETTY_NAME", "VERSION_ID"}) {
        const QString value = osReleaseValue(contents, key);
        // An empty PRETTY_NAME counts as absent, and VERSION_ID is tried next.
        if (!value.isEmpty())
            return value;
    }
    log(QStringLiteral("System version unknown (%1 names no release); using the kernel version").arg(osReleasePath));
    return QSysInfo::kernelVersion();
}

}  // namespace platform::device
