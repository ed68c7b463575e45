// The two deletes the gallery menus confirm: files first, then the record, then the
// table. Only files a record may name are removed (GalleryFiles).
#include "gallery/MorvikGalleryLocalController.h"

#include <QDir>
#include <QFile>

#include "app/ProjectStore.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/RenderedRecord.h"
#include "gallery/GalleryFiles.h"
#include "gallery/MorvikGalleryLocalCell.h"
#include "gallery/MorvikGalleryLocalProject.h"
#include "platform/core/Log.h"

namespace {

// Both deletes go through this one context, so a record is deleted and saved in the context it was
// read from.
platform::store::ManagedObjectContext& storeContext()
{
    return *ProjectStore::shared().managedObjectContext();
}

// A save that fails is only logged; the caller still goes on to update the table.
void deleteAndSave(platform::store::ManagedObject* record, const char* what)
{
    storeContext().deleteObject(record);
    QString error;
    if (!storeContext().save(&error))
        platform::log(QStringLiteral("%1 delete not saved: %2").arg(QString::fromLatin1(what), error));
}

// A missing path or a file already gone passes silently; only a removal that fails is logged.
void removeFile(const std::optional<QString>& path)
{
    if (path && QFile::exists(*path) && !QFile::remove(*path))
        platform::log(QStringLiteral("File not removed: %1").arg(*path));
}

}  // namespace

void MorvikGalleryLocalController::deleteProjectData(ProjectRecord* project, const platform::IndexPath& indexPath)
{
    if (!project)
        return;
    // With no folder to delete, no file is touched and the record still goes.
    if (const std::optional<QString> folder = GalleryFiles::projectFolderToDelete(*project)) {
        QDir dir(*folder);
        if (dir.exists() && !dir.removeRecursively())
            platform::log(QStringLiteral("Project folder not removed in full: %1").arg(*folder));
    }
    // Its frame and clip records go with it (the store's cascade rule).
    const int index = projectAt(indexPath.section) == project ? indexPath.section : int(m_projects.indexOf(project));
    // The index is found before this delete, because projectAt may read a page from the store,
    // where later projects then move up by one.
    deleteAndSave(project, "Project");
    if (index >= 0 && index < m_sections.size()) {
        // Both lists are indexed by section, so they shrink together: after section 2 goes, the
        // header that showed 3 shows 2.
        m_sections.removeAt(index);
        m_projects.removeAt(index);
        shiftHeaders(index, -1);
    }
    deleteFlag = true;
    // Refreshing before deleteSections means the table's questions are answered with the project
    // already gone.
    getData(true);
    deleteFlag = false;
    if (m_table)
        m_table->deleteSections({indexPath.section}, platform::TableRowAnimation::Top);
}

void MorvikGalleryLocalController::deleteRenderedData(RenderedRecord* clip, const platform::IndexPath& indexPath)
{
    if (!clip)
        return;
    // Both paths are read while the record still exists.
    removeFile(GalleryFiles::clipFileToDelete(*clip, clip->filepath()));
    removeFile(GalleryFiles::clipFileToDelete(*clip, clip->thumbpath()));
    deleteAndSave(clip, "Clip");
    // The refresh counts the section's clips again and refills its header.
    deleteFlag = true;
    getData(true);
    deleteFlag = false;
    if (!m_table)
        return;
    m_table->deleteRows({indexPath}, platform::TableRowAnimation::Top);
    // Refilled last, since the flagged refresh left the visible rows alone.
    refillVisibleCells();
}
