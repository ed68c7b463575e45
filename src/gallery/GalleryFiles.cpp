/*
 * Turns the paths stored in gallery records into paths to delete or read, or into nothing when
 * they break the rules. Project folders are built from the record's folder name under one root,
 * and a clip's file is compared with the folder of its own project. The functions only decide and
 * log; they remove nothing themselves.
 */
#include "gallery/GalleryFiles.h"

#include <QDir>
#include <algorithm>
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

// Returns the empty result, so that a caller can log and give up in one statement.
std::optional<QString> refuse(const QString& what, const QString& stored, const char* why)
{
    platform::log(QStringLiteral("Not deleting %1 \"%2\": %3").arg(what, stored, QString::fromLatin1(why)));
    return std::nullopt;
}

// The project's folder, whether or not it exists; none for a "directory" that does
// not name one folder directly under Library/Projects.
std::optional<QString> projectFolder(const ProjectRecord& project)
{
    const std::optional<QString> name = project.folderName();
    if (!name)
        return refuse(QStringLiteral("project folder"), project.directory(), "it names no folder directly under Projects");
    return projectsRoot() + QLatin1Char('/') + *name;
}

// Another stored project that names the same folder (two captures of one second in
// an older version), whose frames the folder also holds.
bool sharedWithAnother(const ProjectRecord& project, const QString& name)
{
    platform::store::ManagedObjectContext* context = project.managedObjectContext();
    // A record without a context has no others to compare with, so it counts as not shared.
    const QList<ProjectRecord*> all = context ? ProjectRecord::fetchNewestFirst(*context) : QList<ProjectRecord*>();
    // Records are told apart by address, which skips the project itself; one already marked
    // deleted no longer claims the folder.
    return std::any_of(all.cbegin(), all.cend(), [&](const ProjectRecord* other) {
        return other != &project && !other->isDeleted() && other->folderName() == name;
    });
}

}  // namespace

std::optional<QString> projectFolderToDelete(const ProjectRecord& project)
{
    std::optional<QString> folder = projectFolder(project);
    if (folder && QFileInfo(*folder).isSymLink())
        return refuse(QStringLiteral("project folder"), project.directory(), "it is a link");
    // Reading the name without a check is sound here, as projectFolder gives a folder only when
    // there is a name.
    if (folder && sharedWithAnother(project, *project.folderName()))
        return refuse(QStringLiteral("project folder"), project.directory(), "another project names it too");
    return folder;
}

std::optional<QString> projectFolderToRead(const ProjectRecord& project)
{
    const std::optional<QString> name = project.folderName();
    if (!name)
        return std::nullopt;
    return projectsRoot() + QLatin1Char('/') + *name;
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
    // Resolves ".." in the text before the comparison: "A/rendered/../../B/x.mov" becomes
    // "B/x.mov", which is not in A's rendered folder.
    const QString path = QDir::cleanPath(url.toLocalFile());
    const QFileInfo info(path);
    // The parent folder must match exactly, so a file in a subfolder of "rendered" is refused too.
    if (info.absolutePath() != *folder + QStringLiteral("/rendered") || info.fileName().isEmpty())
        return refuse(QStringLiteral("clip file"), storedPath, "it is not in its project's rendered folder");
    return path;
}

}  // namespace GalleryFiles
