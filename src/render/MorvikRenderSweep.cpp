#include "render/MorvikRenderSweep.h"

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/RenderedRecord.h"
#include "render/MorvikRenderOutput.h"

#include <QDir>
#include <QFileInfo>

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

void sweepAllProjects()
{
    platform::store::ManagedObjectContext* context = ProjectStore::shared().managedObjectContext();
    if (!context)
        return;
    for (const ProjectRecord* project : ProjectRecord::fetchNewestFirst(*context)) {
        const QString projectFolder = AppFolders::fileURLInLibrary(project->directory()).toLocalFile();
        const QString folder = QDir(projectFolder).filePath(QStringLiteral("rendered"));
        if (!projectFolder.isEmpty() && QFileInfo(folder).isDir())
            MorvikRenderOutput::sweepTemporaryFiles(folder, recordedFileNames(*project));
    }
}

}  // namespace MorvikRenderSweep
