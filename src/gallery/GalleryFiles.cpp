#include "gallery/GalleryFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

#include "app/AppFolders.h"
#include "app/store/ProjectRecord.h"
#include "app/store/RenderedRecord.h"
#include "platform/core/Log.h"

namespace GalleryFiles {
namespace {

QString projectsRoot()
{
    return QDir::cleanPath(AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("/Projects"));
}

std::optional<QString> refuse(const QString& what, const QString& stored, const char* why)
{
    platform::log(QStringLiteral("Not deleting %1 \"%2\": %3").arg(what, stored, QString::fromLatin1(why)));
    return std::nullopt;
}

// The project's folder, whether or not it exists; none for a "directory" that does
// not name one folder directly under Library/Projects.
std::optional<QString> projectFolder(const ProjectRecord& project)
{
    const QString stored = project.directory();
    const qsizetype at = stored.indexOf(QLatin1String("Projects/"));
    const QString name = at < 0 ? QString() : stored.mid(at + 9);
    QString trimmed = name;
    while (trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    if (trimmed.isEmpty())
        return refuse(QStringLiteral("project folder"), stored, "it names no project folder");
    if (trimmed.contains(QLatin1Char('/')) || trimmed == QLatin1String(".") || trimmed == QLatin1String(".."))
        return refuse(QStringLiteral("project folder"), stored, "it is not a folder directly under Projects");
    return projectsRoot() + QLatin1Char('/') + trimmed;
}

}  // namespace

std::optional<QString> projectFolderToDelete(const ProjectRecord& project)
{
    std::optional<QString> folder = projectFolder(project);
    if (folder && QFileInfo(*folder).isSymLink())
        return refuse(QStringLiteral("project folder"), project.directory(), "it is a link");
    return folder;
}

std::optional<QString> clipFileToDelete(const RenderedRecord& clip, const QString& storedPath)
{
    const QUrl url = AppFolders::fileURLInLibrary(storedPath);
    if (url.isEmpty())
        return std::nullopt;  // no file; fileURLInLibrary has said so
    const ProjectRecord* project = clip.project();
    const std::optional<QString> folder = project ? projectFolder(*project) : std::nullopt;
    if (!folder)
        return refuse(QStringLiteral("clip file"), storedPath, "its project has no folder of its own");
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QFileInfo info(path);
    if (info.absolutePath() != *folder + QStringLiteral("/rendered") || info.fileName().isEmpty())
        return refuse(QStringLiteral("clip file"), storedPath, "it is not in its project's rendered folder");
    return path;
}

}  // namespace GalleryFiles
