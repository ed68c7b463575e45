#include "capture/CaptureRecords.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageWriter>
#include <QRandomGenerator>
#include <QSet>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "capture/CaptureFiles.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "util/MorvikImageUtils.h"

namespace CaptureRecords {
namespace {

platform::store::ManagedObjectContext& context()
{
    return *ProjectStore::shared().managedObjectContext();
}

QByteArray jpegOf(const QImage& image, double quality)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(static_cast<int>(quality * 100));
    return writer.write(image) ? bytes : QByteArray();
}

// Takes back the folder of a project that is not made (it was made for it, and a
// folder that holds anything stays).
void removeEmptyFolder(const QString& folder)
{
    if (QDir().exists(folder) && !QDir().rmdir(folder))
        platform::log(QStringLiteral("Empty project folder not removed: %1").arg(folder));
}

// The folder names the stored projects hold, besides the one being made.
QSet<QString> namedFolders(platform::store::ManagedObjectContext& store, const ProjectRecord* making)
{
    QSet<QString> names;
    for (const ProjectRecord* stored : ProjectRecord::fetchNewestFirst(store)) {
        if (stored == making)
            continue;
        if (const std::optional<QString> name = stored->folderName())
            names.insert(*name);
    }
    return names;
}

// Makes a new folder of its own under Projects: the capture's "ddMMyyyy_HHmmss" when
// neither the disk nor a stored project has it (two captures in one second, or a
// clock set back, would otherwise share one, and a delete of either would take the
// other's frames), else that name with "_2", "_3" and so on. The folder is claimed by
// creating it, so a folder that is already there is never taken. On failure `error`
// holds the errno of the step that failed.
std::optional<QString> makeFreeFolder(const QString& projects, const QString& name, const QSet<QString>& taken,
                                      int* error)
{
    *error = 0;
    if (!QDir().mkpath(projects)) {
        *error = errno;
        return std::nullopt;
    }
    for (int n = 1; n < 10000; ++n) {
        const QString candidate = n == 1 ? name : QStringLiteral("%1_%2").arg(name).arg(n);
        if (taken.contains(candidate))
            continue;
        const QString folder = projects + candidate;
        if (::mkdir(QFile::encodeName(folder).constData(), 0777) == 0)
            return folder;
        if (errno != EEXIST) {
            *error = errno;
            return std::nullopt;
        }
    }
    *error = EEXIST;
    return std::nullopt;
}

}  // namespace

std::optional<NewProject> createProject(const std::function<bool()>& stillCapturing, platform::WriteCause* cause)
{
    *cause = platform::WriteCause::Unknown;
    // The store and the new record's row first: a store that cannot be opened or read
    // ends the app before a folder is made.
    platform::store::ManagedObjectContext& store = context();
    ProjectRecord* project = ProjectRecord::insertNew(store);
    if (!project) {
        platform::log(QStringLiteral("Project creation failed"));
        return std::nullopt;
    }
    const QDateTime now = QDateTime::currentDateTime();
    const QString name = now.toString(QStringLiteral("ddMMyyyy_HHmmss"));
    int madeError = 0;
    const std::optional<QString> made =
        makeFreeFolder(AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Projects/"), name,
                       namedFolders(store, project), &madeError);
    if (!made) {
        platform::log(QStringLiteral("Project directory creation failed"));
        if (madeError)
            platform::log(QStringLiteral("%1: %2").arg(name, QString::fromLocal8Bit(std::strerror(madeError))));
        *cause = platform::writeCauseForErrno(madeError);
        store.deleteObject(project);
        return std::nullopt;
    }
    const QString folder = *made;
    const auto giveUp = [&](const QString& line) -> std::optional<NewProject> {
        platform::log(line);
        store.deleteObject(project);
        removeEmptyFolder(folder);
        return std::nullopt;
    };

    project->setTitle(platform::localized("My Time Lapse"));
    project->setDirectory(CaptureFiles::storedPath(folder));
    project->setTimestamp(now);
    project->setResolution(platform::UserDefaults::standard().stringForKey(QStringLiteral("captureresolution")));
    if (!stillCapturing())
        return giveUp(QStringLiteral("Project creation aborted"));
    QString error;
    if (!store.save(&error, cause)) {
        platform::log(QStringLiteral("Project not saved: %1").arg(error));
        return giveUp(QStringLiteral("Project creation failed"));
    }
    platform::log(QStringLiteral("Project creation success"));
    return NewProject{project, folder};
}

bool addFrame(ProjectRecord* project, const QString& filePath, platform::WriteCause* cause)
{
    *cause = platform::WriteCause::Unknown;
    FrameRecord* frame = FrameRecord::insertNew(context());
    if (!frame) {
        platform::log(QStringLiteral("Frame creation failed"));
        return true;
    }
    frame->setFilename(QFileInfo(filePath).fileName());
    frame->setFilepath(CaptureFiles::storedPath(filePath));
    frame->setTimestamp(QDateTime::currentDateTime());
    frame->setProject(project);
    QString error;
    if (context().save(&error, cause)) {
        platform::log(QStringLiteral("Frame creation success"));
        return true;
    }
    platform::log(QStringLiteral("Frame creation failed"));
    platform::log(QStringLiteral("Frame not saved: %1").arg(error));
    if (*cause == platform::WriteCause::Unknown)
        return true;
    // No later save can be counted on to write it: the frame goes, so the project
    // keeps as many records as files.
    context().deleteObject(frame);
    return false;
}

void writeThumbnail(ProjectRecord* project, int maxSize, double quality)
{
    if (!project)
        return;
    const QList<FrameRecord*> frames = project->frames();
    if (frames.isEmpty())
        return;
    const FrameRecord* chosen = frames.at(static_cast<qsizetype>(QRandomGenerator::global()->generate() %
                                                                 static_cast<quint32>(frames.size())));
    const QUrl source = AppFolders::fileURLInLibrary(chosen->filepath());
    const QUrl folder = AppFolders::fileURLInLibrary(project->directory());
    if (source.isEmpty() || folder.isEmpty())
        return;

    const QString thumbnail = folder.toLocalFile() + QStringLiteral("/thumbnail.jpg");
    // A frame that cannot be read or a thumbnail that cannot be written is not shown
    // to the user; the gallery then falls back to the first frame.
    const QByteArray jpeg = jpegOf(MorvikImageUtils::resizeCGImageToSize(source.toLocalFile(), float(maxSize)), quality);
    CaptureFiles::WriteError error;
    if (jpeg.isEmpty() || !CaptureFiles::writeAtomically(thumbnail, jpeg, &error))
        platform::log(
            QStringLiteral("Thumbnail not written: %1").arg(error.text.isEmpty() ? source.toLocalFile() : error.text));
    project->setThumbpath(CaptureFiles::storedPath(thumbnail));
    platform::log(QStringLiteral("Thumb saved at %1").arg(*project->thumbpath()));
    context().save();
}

}  // namespace CaptureRecords
