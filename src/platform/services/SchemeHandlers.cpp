#include "platform/services/SchemeHandlers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTextStream>

namespace platform::SchemeHandlers {
namespace {

using Groups = QHash<QString, QHash<QString, QString>>;

// The groups and keys of a desktop-entry style file (.desktop, mimeapps.list).
Groups readEntries(const QString& path)
{
    Groups groups;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return groups;
    QTextStream in(&file);
    QString group;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            group = line.mid(1, line.size() - 2);
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals > 0)
            groups[group].insert(line.left(equals).trimmed(), line.mid(equals + 1).trimmed());
    }
    return groups;
}

QStringList listValue(const QString& value)
{
    return value.split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

QStringList searchPath(const char* variable, const QString& fallback)
{
    const QString value = qEnvironmentVariable(variable);
    return (value.isEmpty() ? fallback : value).split(QLatin1Char(':'), Qt::SkipEmptyParts);
}

QString homeFolder(const char* variable, const QString& fallbackUnderHome)
{
    const QString value = qEnvironmentVariable(variable);
    return value.isEmpty() ? QDir::home().filePath(fallbackUnderHome) : value;
}

QStringList applicationFolders()
{
    QStringList folders{QDir(homeFolder("XDG_DATA_HOME", QStringLiteral(".local/share"))).filePath(
        QStringLiteral("applications"))};
    for (const QString& data : searchPath("XDG_DATA_DIRS", QStringLiteral("/usr/local/share:/usr/share")))
        folders << QDir(data).filePath(QStringLiteral("applications"));
    return folders;
}

// The mimeapps.list files, most important first.
QStringList associationFiles(const QStringList& applications)
{
    QStringList folders{homeFolder("XDG_CONFIG_HOME", QStringLiteral(".config"))};
    folders << searchPath("XDG_CONFIG_DIRS", QStringLiteral("/etc/xdg"));
    folders << applications;
    QStringList desktops;
    for (const QString& desktop : qEnvironmentVariable("XDG_CURRENT_DESKTOP").split(QLatin1Char(':'), Qt::SkipEmptyParts))
        desktops << desktop.toLower() + QStringLiteral("-mimeapps.list");
    desktops << QStringLiteral("mimeapps.list");
    QStringList files;
    for (const QString& folder : std::as_const(folders)) {
        for (const QString& name : std::as_const(desktops))
            files << QDir(folder).filePath(name);
    }
    return files;
}

// The first installed, not hidden desktop file of that id, read; empty when none.
QHash<QString, QString> installedEntry(const QString& id, const QStringList& applications)
{
    for (const QString& folder : applications) {
        const QString path = QDir(folder).filePath(id);
        if (!QFileInfo(path).isFile())
            continue;
        QHash<QString, QString> entry = readEntries(path).value(QStringLiteral("Desktop Entry"));
        if (entry.value(QStringLiteral("Hidden")) == QLatin1String("true"))
            return {};
        entry.insert(QStringLiteral("Path"), path);  // marks the entry as found
        return entry;
    }
    return {};
}

}  // namespace

bool hasHandler(const QString& scheme)
{
    const QString mimeType = QStringLiteral("x-scheme-handler/") + scheme;
    const QStringList applications = applicationFolders();

    QSet<QString> removed;
    for (const QString& file : associationFiles(applications)) {
        const Groups groups = readEntries(file);
        for (const QString& id : listValue(groups.value(QStringLiteral("Removed Associations")).value(mimeType)))
            removed.insert(id);
        for (const char* group : {"Default Applications", "Added Associations"}) {
            for (const QString& id : listValue(groups.value(QString::fromLatin1(group)).value(mimeType))) {
                if (!installedEntry(id, applications).isEmpty())
                    return true;
            }
        }
    }

    for (const QString& folder : applications) {
        const QStringList ids = QDir(folder).entryList({QStringLiteral("*.desktop")}, QDir::Files);
        for (const QString& id : ids) {
            if (removed.contains(id))
                continue;
            const QHash<QString, QString> entry = installedEntry(id, applications);
            if (listValue(entry.value(QStringLiteral("MimeType"))).contains(mimeType))
                return true;
        }
    }
    return false;
}

}  // namespace platform::SchemeHandlers
