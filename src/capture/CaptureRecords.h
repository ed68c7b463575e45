#pragma once

#include <QString>
#include <functional>
#include <optional>

class ProjectRecord;

// The store work of a capture, on the main thread, in the app's one store context.
namespace CaptureRecords {

struct NewProject {
    ProjectRecord* record;
    QString folderPath;
};

// Makes the project folder (Library/Projects/<ddMMyyyy_HHmmss>, or that name with
// "_2", "_3"... when the disk or a stored project already has it) and saves its record.
// `stillCapturing` is asked before the save; a stop found there discards the record.
// None, with the log line of the failure, when no project stays; the folder made for
// it is then removed again.
std::optional<NewProject> createProject(const std::function<bool()>& stillCapturing);

// Appends a frame record for the stored still at `filePath` and saves.
void addFrame(ProjectRecord* project, const QString& filePath);

// Writes "thumbnail.jpg" (at most `maxSize` pixels on its longer side) from a frame
// chosen at random, and saves its stored path. Nothing for a project without frames.
void writeThumbnail(ProjectRecord* project, int maxSize, double quality);

}  // namespace CaptureRecords
