#pragma once

#include <QByteArray>
#include <QString>

// Files of a capture's project folder.
namespace CaptureFiles {

// Writes through a temporary file in the same folder, synced, then renamed over
// `path`, so the file is either absent or whole. False, with the reason, on failure.
bool writeAtomically(const QString& path, const QByteArray& bytes, QString* error);

// The stored form of a path: its part from the first "Projects/" on; empty without one.
QString storedPath(const QString& path);

}  // namespace CaptureFiles
