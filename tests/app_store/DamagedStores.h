#pragma once

#include <QString>

// Store files as a user's disk may hold them, made at `path`.
namespace store_files {

// Noise where a store should be.
void writeRandomBytes(const QString& path);
// A sound project store holding one project with that many frames.
void writeStore(const QString& path, int frames);
// The project store cut to half its length.
void writeTruncatedStore(const QString& path);
// The project store whose every page after the first (the header and the schema) is
// noise: it opens, and the first read of its rows meets the damage.
void writeStoreDamagedPastItsSchema(const QString& path);

}  // namespace store_files
