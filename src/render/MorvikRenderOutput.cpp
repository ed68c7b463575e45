#include "render/MorvikRenderOutput.h"

#include "platform/core/Localize.h"
#include "platform/core/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <filesystem>
#include <system_error>

namespace MorvikRenderOutput {
namespace {

const QLatin1String kTemporarySuffix(".rendering");

// The own name of a temporary file's name, or empty when it is not one of ours.
QString ownNameOf(const QString& temporaryName)
{
    if (!temporaryName.startsWith(QLatin1Char('.')) || !temporaryName.endsWith(kTemporarySuffix))
        return {};
    return temporaryName.mid(1, temporaryName.size() - 1 - kTemporarySuffix.size());
}

}  // namespace

QString extensionForEncoder(const QString& encoder)
{
    if (encoder == QLatin1String("mp4"))
        return QStringLiteral(".mp4");
    if (encoder == QLatin1String("mov"))
        return QStringLiteral(".mov");
    return {};
}

QString baseName(const QString& typedName)
{
    if (typedName.isEmpty())
        return platform::localized("Rendered Clip");
    const bool climbs = typedName == QLatin1String(".") || typedName == QLatin1String("..");
    if (climbs || typedName.contains(QLatin1Char('/')) || typedName.contains(QChar::Null)) {
        platform::log(QStringLiteral("Render name \"%1\" is not a file name; using the default name").arg(typedName));
        return platform::localized("Rendered Clip");
    }
    return typedName;
}

QString uniqueMoviePath(const QString& folder, const QString& base, const QString& extension)
{
    const QDir dir(folder);
    QString path = dir.filePath(QStringLiteral("%1%2").arg(base, extension));
    for (int number = 1; QFileInfo::exists(path); ++number)
        path = dir.filePath(QStringLiteral("%1 %2%3").arg(base).arg(number).arg(extension));
    return path;
}

QString temporaryPath(const QString& finalPath)
{
    const QFileInfo file(finalPath);
    return file.dir().filePath(QStringLiteral(".%1%2").arg(file.fileName(), kTemporarySuffix));
}

bool makeFolder(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    if (error) {
        platform::log(QStringLiteral("Folder not made: %1: %2").arg(folder, QString::fromStdString(error.message())));
        return false;
    }
    return true;
}

bool moveIntoPlace(const QString& temporary, const QString& finalPath)
{
    QFile file(temporary);
    if (file.rename(finalPath))
        return true;
    platform::log(QStringLiteral("File not moved from %1 to %2: %3").arg(temporary, finalPath, file.errorString()));
    return false;
}

bool removeFile(const QString& path)
{
    QFile file(path);
    if (!file.exists() || file.remove())
        return true;
    platform::log(QStringLiteral("File not removed: %1: %2").arg(path, file.errorString()));
    return false;
}

void sweepTemporaryFiles(const QString& folder, const QStringList& recordedNames)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList({QStringLiteral(".*") + kTemporarySuffix}, QDir::Files | QDir::Hidden);
    for (const QString& name : names) {
        const QString own = ownNameOf(name);
        const QString path = dir.filePath(name);
        const QString ownPath = dir.filePath(own);
        if (!own.isEmpty() && recordedNames.contains(own) && !QFileInfo::exists(ownPath)) {
            if (moveIntoPlace(path, ownPath))
                platform::log(QStringLiteral("Render leftover recorded, moved into place: %1").arg(ownPath));
        } else if (removeFile(path)) {
            platform::log(QStringLiteral("Render leftover removed: %1").arg(path));
        }
    }
}

}  // namespace MorvikRenderOutput
