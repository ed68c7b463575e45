#pragma once

#include <QObject>
#include <QString>
#include <functional>

// The user's photo library for movies: the "Morvik" folder inside the user's Videos
// folder. Movies are copied in, never moved, and no file already there is replaced.
namespace platform::PhotoLibrary {

QString albumPath();

// Whether the file opens as a movie and holds H.264 video.
bool isVideoCompatibleWithSavedPhotosAlbum(const QString& moviePath);

// Copies the movie into the album on a thread of its own, under its own file name or,
// when that is taken, "name 1.ext", "name 2.ext" ... Then runs `completion` on the
// main thread (unless `context` has gone) with an empty error text on success, else
// with what went wrong; nothing half-copied is left behind. Called on the main thread.
void saveVideoToSavedPhotosAlbum(const QString& moviePath, QObject* context,
                                 std::function<void(const QString& error)> completion);

}  // namespace platform::PhotoLibrary
