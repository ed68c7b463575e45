#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "platform/core/WriteCause.h"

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
// it is then removed again, and `cause` says why the folder or the record could not
// be written.
std::optional<NewProject> createProject(const std::function<bool()>& stillCapturing, platform::WriteCause* cause);

// Appends a frame record for the stored still at `filePath` and saves. A save that
// fails because the store's disk is full or refuses writes takes the record back and
// gives false with that cause: the frame is not kept. Any other failed save keeps the
// record for the next save, and the frame counts.
bool addFrame(ProjectRecord* project, const QString& filePath, platform::WriteCause* cause);

// Writes "thumbnail.jpg" (at most `maxSize` pixels on its longer side) from a frame
// chosen at random, and saves its stored path. Nothing for a project without frames.
void writeThumbnail(ProjectRecord* project, int maxSize, double quality);

}  // namespace CaptureRecords
