#pragma once

#include <QString>
#include <QUrl>

// The app's two folders: Library (the app data location, parent of the store and of
// the project folders) and the user's Documents folder (where exports go).
namespace AppFolders {

// Looked up on the first call from any thread, created if missing, then kept.
const QUrl& applicationLibraryDirectory();
// Looked up on every call, and created when missing.
QUrl applicationDocumentsDirectory();

// Turns a stored path into a file URL under the Library folder: the path from its
// first "Projects/" on is appended to the Library folder. Empty when the path holds no
// "Projects/" or would climb out of the Library folder.
QUrl fileURLInLibrary(const QString& storedPath);

}  // namespace AppFolders
