#include "app/AppFolders.h"

#include "platform/core/Log.h"

#include <QDir>
#include <QStandardPaths>

namespace AppFolders {

const QUrl& applicationLibraryDirectory()
{
    // A function-local static gives the once-only guard for worker threads too.
    static const QUrl library = [] {
        const QString path = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QDir().mkpath(path);
        return QUrl::fromLocalFile(path + QLatin1Char('/'));
    }();
    return library;
}

QUrl applicationDocumentsDirectory()
{
    const QString path = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Exports go there: a user without one gets it, as the Library folder is made.
    if (!QDir().exists(path) && !QDir().mkpath(path))
        platform::log(QStringLiteral("Documents folder not created: %1").arg(path));
    return QUrl::fromLocalFile(path + QLatin1Char('/'));
}

QUrl fileURLInLibrary(const QString& storedPath)
{
    static const QString marker = QStringLiteral("Projects/");
    const qsizetype start = storedPath.indexOf(marker);
    if (start < 0) {
        platform::log(QStringLiteral("file not found"));
        return {};
    }
    const QStringList components = storedPath.mid(start).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    // A stored path only ever names files inside the project folders.
    if (components.contains(QStringLiteral(".."))) {
        platform::log(QStringLiteral("file not found"));
        return {};
    }
    return QUrl::fromLocalFile(applicationLibraryDirectory().toLocalFile() + components.join(QLatin1Char('/')));
}

}  // namespace AppFolders
