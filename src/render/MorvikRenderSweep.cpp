#include "render/MorvikRenderSweep.h"

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/RenderedRecord.h"
#include "render/MorvikRenderOutput.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace MorvikRenderSweep {

QStringList recordedFileNames(const ProjectRecord& project)
{
    QStringList names;
    for (const RenderedRecord* clip : project.rendered()) {
        if (!clip->isDeleted())
            names << QFileInfo(clip->filepath()).fileName() << QFileInfo(clip->thumbpath()).fileName();
    }
    return names;
}

namespace {

// The project folders whose "rendered" folder holds what a killed render or pass may
// leave (hidden temporaries, an older build's "tempVideoURL" movie). Listing folders is
// cheap, so a large library reads its records only when there is something to sweep.
QSet<QString> foldersWithLeftovers()
{
    QSet<QString> folders;
    const QDir projects(AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Projects"));
    for (const QString& name : projects.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QDir rendered(projects.filePath(name) + QStringLiteral("/rendered"));
        for (const QString& file : rendered.entryList(QDir::Files | QDir::Hidden)) {
            if (file.startsWith(QLatin1Char('.')) || file.startsWith(QLatin1String("tempVideoURL"))) {
                folders.insert(QDir::cleanPath(projects.filePath(name)));
                break;
            }
        }
    }
    return folders;
}

}  // namespace

void sweepAllProjects()
{
    const QSet<QString> leftovers = foldersWithLeftovers();
    if (leftovers.isEmpty())
        return;
    platform::store::ManagedObjectContext* context = ProjectStore::shared().managedObjectContext();
    if (!context)
        return;
    for (const ProjectRecord* project : ProjectRecord::fetchNewestFirst(*context)) {
        const QString projectFolder = AppFolders::fileURLInLibrary(project->directory()).toLocalFile();
        if (!projectFolder.isEmpty() && leftovers.contains(QDir::cleanPath(projectFolder)))
            MorvikRenderOutput::sweepTemporaryFiles(QDir(projectFolder).filePath(QStringLiteral("rendered")),
                                                    recordedFileNames(*project));
    }
}

}  // namespace MorvikRenderSweep
