#pragma once

#include <QString>
#include <optional>

class ProjectRecord;
class RenderedRecord;

// Which files a gallery delete may remove. A record's stored path only names a file to
// delete when it stays where such a file belongs: a project's "directory" must be a
// folder directly under Library/Projects, a clip's movie and thumbnail must lie
// directly in its project's "rendered" folder. Anything else (an empty directory,
// "Projects/", a path with "..", a clip stored elsewhere) is logged with the reason and
// deletes nothing, so a damaged record never takes other files with it. Nor does a
// project folder that another stored project also names.
namespace GalleryFiles {

std::optional<QString> projectFolderToDelete(const ProjectRecord& project);
// The project's folder for reading (the ZIP export): the same rule without the
// checks of a delete, and nothing logged.
std::optional<QString> projectFolderToRead(const ProjectRecord& project);
std::optional<QString> clipFileToDelete(const RenderedRecord& clip, const QString& storedPath);

}  // namespace GalleryFiles
