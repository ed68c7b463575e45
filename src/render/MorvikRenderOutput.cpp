/*
 * Decides where a clip's files live while they are written and once they are done. Each is written
 * under a hidden name beside its final one and renamed at the end, so an unfinished file can be
 * told by its name. A sweep sorts out what interrupted renders left, guided by the names in the
 * clip records and by a process-wide set of claimed paths behind a mutex. A render has to claim
 * its temporary files before another sweep meets them, and release them when its work ends.
 */
#include "render/MorvikRenderOutput.h"

#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/media/ExportSession.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace MorvikRenderOutput {
namespace {

const QLatin1String kTemporarySuffix(".rendering");

std::mutex claimedMutex;
// Claims live in memory only, so files left by an earlier run of the app are unclaimed. Paths are
// compared as text, so claims and sweeps must spell the folder alike.
QSet<QString> claimedFiles;

bool isClaimed(const QString& path)
{
    std::lock_guard lock(claimedMutex);
    return claimedFiles.contains(path);
}

// The own name of a temporary file's name, or empty when it is not one of ours.
QString ownNameOf(const QString& temporaryName)
{
    if (!temporaryName.startsWith(QLatin1Char('.')) || !temporaryName.endsWith(kTemporarySuffix))
        return {};
    // Takes off the leading dot and the suffix: ".Clip.mp4.rendering" has 19 characters, and 19 -
    // 1 - 10 leaves the 8 of "Clip.mp4".
    return temporaryName.mid(1, temporaryName.size() - 1 - kTemporarySuffix.size());
}

// Where earlier versions kept a clip's silent movie during its soundtrack pass.
bool isEarlierPassMovie(const QString& name)
{
    return name == QLatin1String("tempVideoURL.mp4") || name == QLatin1String("tempVideoURL.mov");
}

void putBackEarlierPassMovie(const QDir& dir, const QString& name, const QStringList& recordedNames)
{
    const QString extension = QLatin1Char('.') + QFileInfo(name).suffix();
    QStringList missing;
    for (const QString& recorded : recordedNames) {
        if (recorded.endsWith(extension) && !missing.contains(recorded) && !QFileInfo::exists(dir.filePath(recorded)))
            missing.append(recorded);
    }
    // The leftover's name does not tell which clip it belongs to, so it is put back only when
    // exactly one recorded movie of its extension is missing. With two missing, a guess could give
    // a clip the wrong movie.
    if (missing.size() != 1) {
        if (missing.size() > 1)
            platform::log(QStringLiteral("Soundtrack leftover %1 kept: %2 clips miss their movie")
                              .arg(dir.filePath(name))
                              .arg(missing.size()));
        return;
    }
    const QString ownPath = dir.filePath(missing.first());
    if (moveIntoPlace(dir.filePath(name), ownPath))
        platform::log(QStringLiteral("Soundtrack leftover put back: %1").arg(ownPath));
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
    // The name is joined to the folder's path, so one that is a directory reference or holds a
    // separator would lead elsewhere.
    const bool climbs = typedName == QLatin1String(".") || typedName == QLatin1String("..");
    if (climbs || typedName.contains(QLatin1Char('/')) || typedName.contains(QChar::Null)) {
        platform::log(QStringLiteral("Render name \"%1\" is not a file name; using the default name").arg(typedName));
        return platform::localized("Rendered Clip");
    }
    return typedName;
}

QString uniqueMoviePath(const QString& folder, const QString& base, const QString& extension,
                        const QStringList& recordedNames)
{
    const QDir dir(folder);
    // A name is also taken when a record holds it without a file, or when a render or soundtrack
    // export has its temporary file there.
    const auto taken = [&](const QString& path) {
        return QFileInfo::exists(path) || recordedNames.contains(QFileInfo(path).fileName()) ||
               QFileInfo::exists(temporaryPath(path)) ||
               QFileInfo::exists(platform::ExportSession::temporaryPathFor(path));
    };
    QString path = dir.filePath(QStringLiteral("%1%2").arg(base, extension));
    // If "Clip.mp4" and "Clip 1.mp4" are taken, the result is "Clip 2.mp4".
    for (int number = 1; taken(path); ++number)
        path = dir.filePath(QStringLiteral("%1 %2%3").arg(base).arg(number).arg(extension));
    return path;
}

QString temporaryPath(const QString& finalPath)
{
    const QFileInfo file(finalPath);
    // The same folder is kept so that the final move is a plain rename within one file system.
    return file.dir().filePath(QStringLiteral(".%1%2").arg(file.fileName(), kTemporarySuffix));
}

bool makeFolder(const QString& folder)
{
    std::error_code error;
    std::filesystem::create_directories(QFile::encodeName(folder).toStdString(), error);
    // The error code is tested rather than the return value, which is false for a folder that
    // already exists.
    if (error) {
        platform::log(QStringLiteral("Folder not made: %1: %2").arg(folder, QString::fromStdString(error.message())));
        return false;
    }
    return true;
}

bool moveIntoPlace(const QString& temporary, const QString& finalPath)
{
    QFile file(temporary);
    // QFile::rename() refuses an existing target, so a finished clip is not overwritten.
    if (file.rename(finalPath))
        return true;
    platform::log(QStringLiteral("File not moved from %1 to %2: %3").arg(temporary, finalPath, file.errorString()));
    return false;
}

bool removeFile(const QString& path)
{
    QFile file(path);
    // A file that is already absent counts as removed, so clean-up can call this without checking
    // first.
    if (!file.exists() || file.remove())
        return true;
    platform::log(QStringLiteral("File not removed: %1: %2").arg(path, file.errorString()));
    return false;
}

void sweepTemporaryFiles(const QString& folder, const QStringList& recordedNames)
{
    const QDir dir(folder);
    // Hidden entries must be asked for, since the temporary names start with a dot. The list is
    // complete before the loop renames or removes anything.
    const QStringList names = dir.entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : names) {
        const QString own = ownNameOf(name);
        const QString path = dir.filePath(name);
        // Tested before all else, so that no later branch moves or deletes a file still being
        // written.
        if (isClaimed(path)) {
            continue;
        } else if (isEarlierPassMovie(name)) {
            putBackEarlierPassMovie(dir, name, recordedNames);
        } else if (platform::ExportSession::isTemporaryFileName(name)) {
            if (removeFile(path))
                platform::log(QStringLiteral("Unfinished soundtrack mix removed: %1").arg(path));
        } else if (own.isEmpty()) {
            continue;
        } else if (recordedNames.contains(own) && !QFileInfo::exists(dir.filePath(own))) {
            if (moveIntoPlace(path, dir.filePath(own)))
                platform::log(QStringLiteral("Render leftover recorded, moved into place: %1").arg(dir.filePath(own)));
        } else if (removeFile(path)) {
            // Reached when no record names the file, or when its own name already exists beside
            // it.
            platform::log(QStringLiteral("Render leftover removed: %1").arg(path));
        }
    }
}

void claimTemporaryFile(const QString& path)
{
    std::lock_guard lock(claimedMutex);
    claimedFiles.insert(path);
}

void releaseTemporaryFile(const QString& path)
{
    std::lock_guard lock(claimedMutex);
    claimedFiles.remove(path);
}

}  // namespace MorvikRenderOutput
