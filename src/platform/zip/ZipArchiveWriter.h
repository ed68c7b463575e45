#pragma once

#include <QString>
#include <memory>

namespace platform::zip {

// Writes a ZIP archive of whole files. Each added file is read and deflated (raw
// deflate with its CRC-32) on a pool of worker threads while earlier ones are being
// written, and entries go into the archive in the order they were added, by
// minizip's raw-entry calls. ZIP64 records are written where sizes, offsets or the
// number of entries need them. Entries hold the file's data only, with its time and
// permission bits.
//
// One thread drives a writer: create, addFile as often as needed, close. The first
// failure (unreadable file, full disk) ends the work: every later call returns false
// and errorString() says what went wrong. The archive file is left as it is then;
// removing an incomplete one is the caller's choice.
class ZipArchiveWriter {
public:
    static constexpr int defaultLevel = 9;

    // threads < 1: one per core but one.
    explicit ZipArchiveWriter(int threads = 0, int level = defaultLevel);
    ~ZipArchiveWriter();  // waits for the workers; closes the archive if still open
    ZipArchiveWriter(const ZipArchiveWriter&) = delete;
    ZipArchiveWriter& operator=(const ZipArchiveWriter&) = delete;

    // Creates (or truncates) the archive at `path`.
    bool create(const QString& path);
    // Adds the file at `filePath` under its path relative to the folder `relativeTo`.
    // May wait while earlier entries are written.
    bool addFile(const QString& filePath, const QString& relativeTo);
    // Writes the remaining entries and the central directory.
    bool close();

    QString errorString() const;
    qint64 entryCount() const;

private:
    struct State;
    std::unique_ptr<State> m_state;
};

}  // namespace platform::zip
