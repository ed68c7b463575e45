#pragma once

#include <QString>
#include <QStringList>

// Where a render writes its movie: the project's "rendered" folder, under the typed
// name or "Rendered Clip", made unique with " 1", " 2" ... before the extension.
//
// The movie and its thumbnail are written under temporary names and moved to their
// own only once the clip's record names them, so a render killed part-way leaves only
// temporary files, which the next sweep (a render's start, the run's first store use)
// tidies.
namespace MorvikRenderOutput {

// ".mp4" for the encoder "mp4", ".mov" for "mov", empty for anything else.
QString extensionForEncoder(const QString& encoder);

// The typed name when it is usable as one file-name component, else the localised
// "Rendered Clip". A name with a path separator, ".", or ".." is refused (logged).
QString baseName(const QString& typedName);

// The first free path in `folder` among base + extension, then "base 1" + extension,
// "base 2" + extension ... A name is free when no file has it, no clip record names it
// (`recordedNames`: file names, as for the sweep) and no temporary file is made for it.
QString uniqueMoviePath(const QString& folder, const QString& base, const QString& extension,
                        const QStringList& recordedNames);

// The temporary name a file is written under before it takes `finalPath`: hidden, in
// the same folder, ending in ".rendering" (so no movie or picture reader lists it).
QString temporaryPath(const QString& finalPath);

// Makes the folder with its parents; false (logged with the reason) when it cannot.
bool makeFolder(const QString& folder);

// Moves a finished temporary file to its own name, never over an existing file;
// false (logged with the reason) when it cannot.
bool moveIntoPlace(const QString& temporary, const QString& finalPath);

// Removes a file if it is there; false (logged with the reason) when it stays.
bool removeFile(const QString& path);

// Tidies what killed renders and soundtrack passes left in `folder`: a render's
// temporary file whose own name a clip record names (`recordedNames`: the file names
// of the project's movies and thumbnails) was complete when the record was saved and
// is moved into place; any other render temporary and every unfinished mix (the
// clip keeps its silent movie) is removed. A "tempVideoURL.<ext>" that earlier
// versions moved a silent movie aside to goes back under the one recorded movie of
// that extension that is missing; with none or several missing it stays. Files under
// their own names are never touched.
void sweepTemporaryFiles(const QString& folder, const QStringList& recordedNames);

// A temporary file a render or pass of this run is still writing: the sweep leaves it
// alone (a render may start while an earlier one's soundtrack is being mixed). Any
// thread.
void claimTemporaryFile(const QString& path);
void releaseTemporaryFile(const QString& path);

}  // namespace MorvikRenderOutput
