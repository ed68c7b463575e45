/*
 * Fills the project store with generated projects and puts matching files on disk. addProject
 * writes the frames and their records, saves the context and then passes each clip to addClip,
 * which adds files and a record and saves again. Paths for the project, its frames and its
 * thumbnail are stored relative to the library folder, while clip paths are stored in full. Folder
 * names come from the timestamp, so projects that should stay apart need timestamps at least a
 * second apart.
 */
#include "GallerySamples.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>

#include "app/AppFolders.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/RenderedRecord.h"
#include "platform/store/ManagedObjectContext.h"

namespace gallery_samples {
namespace {

QString libraryPath()
{
    return AppFolders::applicationLibraryDirectory().toLocalFile();
}

// A sky-to-ground picture whose colours follow the seed.
void writePicture(const QString& path, QSize size, int seed)
{
    // The size and seed fix the whole picture, so equal arguments draw the same one. The seed
    // should not be negative, because the remainders below would then give negative hues.
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    QLinearGradient sky(0, 0, 0, size.height());
    // Hues wrap at 360 degrees: seed 10 gives 470 % 360 = 110.
    sky.setColorAt(0, QColor::fromHsv((seed * 47) % 360, 120, 230));
    sky.setColorAt(0.6, QColor::fromHsv((seed * 47 + 40) % 360, 90, 160));
    sky.setColorAt(1, QColor::fromHsv((seed * 47 + 90) % 360, 160, 60));
    painter.fillRect(image.rect(), sky);
    painter.setBrush(QColor(255, 240, 200));
    painter.setPen(Qt::NoPen);
    const int sun = size.height() / 4;
    // qMax keeps the remainder from dividing by zero for a width of 0. With seed 10 and width 160
    // the sun stands at 370 % 160 = 50.
    painter.drawEllipse(QPoint((seed * 37) % qMax(1, size.width()), size.height() / 3), sun / 2, sun / 2);
    // Painting has to end before the image is saved.
    painter.end();
    // Creates missing parent folders too, and does no harm when the folder exists.
    QDir().mkpath(QFileInfo(path).path());
    image.save(path, "JPEG", 85);
}

}  // namespace

QString folderName(const QDateTime& timestamp)
{
    // Capital MM is the month and small mm the minutes: 18 December 2026, 09:30:05 becomes
    // 18122026_093005.
    return timestamp.toString(QStringLiteral("ddMMyyyy_HHmmss"));
}

QString folderOf(const ProjectRecord* project)
{
    return QDir::cleanPath(libraryPath() + QLatin1Char('/') + project->directory());
}

ProjectRecord* addProject(platform::store::ManagedObjectContext& context, const Project& sample)
{
    // Read once, so the folder, the project record and the frame times agree even when the current
    // time stands in for an invalid timestamp.
    const QDateTime when = sample.timestamp.isValid() ? sample.timestamp : QDateTime::currentDateTime();
    const QString stored = QStringLiteral("Projects/") + folderName(when);
    ProjectRecord* project = ProjectRecord::insertNew(context);
    project->setTitle(sample.title);
    project->setTimestamp(when);
    project->setResolution(QStringLiteral("720p"));
    project->setDirectory(stored);
    QDir().mkpath(libraryPath() + QLatin1Char('/') + stored);
    // File names count from 1, and a project with 0 frames still gets its folder and record.
    for (int i = 1; i <= sample.frames; ++i) {
        const QString name = QStringLiteral("Image%1.jpg").arg(i);
        writePicture(libraryPath() + QLatin1Char('/') + stored + QLatin1Char('/') + name, sample.frameSize,
                     int(when.toSecsSinceEpoch() % 1000) + i);
        FrameRecord* frame = FrameRecord::insertNew(context);
        frame->setFilename(name);
        frame->setFilepath(stored + QLatin1Char('/') + name);
        // Frames are stamped one second apart, the first one second after the project's start.
        frame->setTimestamp(when.addSecs(i));
        frame->setProject(project);
    }
    if (sample.thumbnail) {
        const QString thumb = stored + QStringLiteral("/thumbnail.jpg");
        writePicture(libraryPath() + QLatin1Char('/') + thumb, sample.frameSize, int(when.toSecsSinceEpoch() % 1000));
        project->setThumbpath(thumb);
    }
    // Saves the project and its frames before the clips, as addClip saves only after each clip it
    // adds.
    context.save();
    for (const Clip& clip : sample.clips)
        addClip(context, project, clip);
    return project;
}

RenderedRecord* addClip(platform::store::ManagedObjectContext& context, ProjectRecord* project, const Clip& sample)
{
    // The project must already have its directory set, since the clip's folder is built from it.
    const QString folder = folderOf(project) + QStringLiteral("/rendered/");
    QDir().mkpath(folder);
    const QString movie = folder + sample.filename;
    QFile file(movie);
    if (file.open(QIODevice::WriteOnly))
        file.write("movie bytes");
    file.close();
    // Only the last extension is replaced: "Ridge short.mp4" gives "Ridge short.jpg". Clips of one
    // project that differ only in extension would share this picture.
    const QString thumb = folder + QFileInfo(sample.filename).completeBaseName() + QStringLiteral(".jpg");
    writePicture(thumb, {160, 90}, int(sample.filename.size()) * 13);
    RenderedRecord* clip = RenderedRecord::insertNew(context);
    clip->setFilename(sample.filename);
    clip->setFilepath(movie);
    clip->setThumbpath(thumb);
    clip->setQuality(QStringLiteral("bitratemedium"));
    clip->setResolution(QStringLiteral("720p"));
    clip->setDuration(sample.duration);
    clip->setFramerate(sample.framerate);
    clip->setTimestamp(sample.timestamp.isValid() ? sample.timestamp : QDateTime::currentDateTime());
    clip->setUploadpath(sample.uploadpath);
    clip->setProject(project);
    context.save();
    return clip;
}

void removeAllProjects(platform::store::ManagedObjectContext& context)
{
    // The records are deleted and saved first, then the files; the Projects folder is recreated
    // empty so later code finds it in place.
    for (ProjectRecord* project : ProjectRecord::fetchNewestFirst(context))
        context.deleteObject(project);
    context.save();
    QDir(libraryPath() + QStringLiteral("/Projects")).removeRecursively();
    QDir().mkpath(libraryPath() + QStringLiteral("/Projects"));
}

}  // namespace gallery_samples
