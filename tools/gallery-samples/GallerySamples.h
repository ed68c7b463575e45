#pragma once

#include <QDateTime>
#include <QList>
#include <QSize>
#include <QString>
#include <optional>

class ProjectRecord;
class RenderedRecord;

namespace platform::store {
class ManagedObjectContext;
}

// Stored projects with real files, as the capture and the render leave them, for the
// gallery's tests, benchmark and screenshots: a folder under Library/Projects with
// JPEG frames and "thumbnail.jpg", a "rendered" folder with the clips' files, and the
// records, saved.
namespace gallery_samples {

struct Clip {
    QString filename;  // with its extension
    float duration = 4.5f;
    int framerate = 24;
    QDateTime timestamp;
    std::optional<QString> uploadpath;
};

struct Project {
    QString title = QStringLiteral("My Time Lapse");
    QDateTime timestamp;
    int frames = 3;
    QList<Clip> clips;
    bool thumbnail = true;
    QSize frameSize{160, 90};
};

// The folder name of a capture started at `timestamp` ("ddMMyyyy_HHmmss").
QString folderName(const QDateTime& timestamp);
ProjectRecord* addProject(platform::store::ManagedObjectContext& context, const Project& project);
RenderedRecord* addClip(platform::store::ManagedObjectContext& context, ProjectRecord* project, const Clip& clip);
// Library/Projects/<folder>.
QString folderOf(const ProjectRecord* project);
// Deletes every project record and the whole Projects folder.
void removeAllProjects(platform::store::ManagedObjectContext& context);

}  // namespace gallery_samples
