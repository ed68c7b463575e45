#pragma once

#include <QByteArray>
#include <QString>

#include "platform/core/WriteCause.h"

// Files of a capture's project folder.
namespace CaptureFiles {

struct WriteError {
    QString text;  // the system's words for the failed step
    platform::WriteCause cause = platform::WriteCause::Unknown;
};

// Writes through a temporary file in the same folder, synced, then renamed over
// `path`, so the file is either absent or whole. False, with the reason, on failure;
// nothing is left behind then.
bool writeAtomically(const QString& path, const QByteArray& bytes, WriteError* error);

// The stored form of a path: its part from the first "Projects/" on; empty without one.
QString storedPath(const QString& path);

}  // namespace CaptureFiles
