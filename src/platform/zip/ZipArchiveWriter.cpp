/*
 * Deflates added files on a thread pool and writes the results to a ZIP archive in the order they
 * were added. addFile queues an entry, a worker fills in its data and marks it done, and drain,
 * run on the caller's thread, takes entries off the front and hands them to minizip. Files above
 * streamThreshold skip the pool and are deflated while they are written. The archive handle,
 * error, offset and written count belong to the calling thread; the mutex covers the queue and the
 * handover of each worker's result. close drains the queue before it ends the archive, and only
 * then may rewrite its tail.
 */
#include "platform/zip/ZipArchiveWriter.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>
#include <QThreadPool>
#include <condition_variable>
#include <deque>
#include <minizip/zip.h>
#include <mutex>
#include <sys/stat.h>

#include "platform/zip/RawDeflate.h"

namespace platform::zip {
namespace {

// Files above this size are streamed by the writing thread instead of being held in
// memory whole.
constexpr qint64 streamThreshold = 64LL * 1024 * 1024;
// In a 32-bit ZIP field this value itself means "look in the ZIP64 data", so sizes are compared
// with >= and not >.
constexpr quint64 zip32Limit = 0xffffffffULL;
// Unix, ZIP 4.5 (ZIP64), so readers take the permission bits.
constexpr uLong versionMadeBy = (3u << 8) | 45u;
// Added for every entry, with or without the extra field, so State::offset leans high and ZIP64 is
// chosen slightly early rather than late.
constexpr int localHeaderRoom = 30 + 20;  // fixed part and a ZIP64 extra field

// One file on its way into the archive. addFile fills it before queueing it; from then on data and
// done belong to the worker until done is true, and to the writing thread afterwards.
struct Entry {
    QString path;
    QString name;
    // The size when the file was added. It decides on streaming and on ZIP64 for a streamed entry;
    // the size recorded in the archive is the one the deflating reports.
    qint64 size = 0;
    uLong externalAttributes = 0;
    QDateTime modified;
    bool streamed = false;
    bool done = false;
    DeflatedData data;
};

// The zeroed info leaves dosDate at 0, which makes minizip build the time stamp from tmz_date.
// Years before 1980 do not exist in a ZIP time, so 3 June 1975 is stored as 3 June 1980. Months
// count from 0 there and from 1 in Qt.
zip_fileinfo fileInfoFor(const Entry& entry)
{
    zip_fileinfo info{};
    const QDateTime time = entry.modified.isValid() ? entry.modified : QDateTime::currentDateTime();
    const QDate date = time.date();
    const QTime clock = time.time();
    info.tmz_date.tm_year = uInt(qMax(date.year(), 1980));
    info.tmz_date.tm_mon = uInt(date.month() - 1);
    info.tmz_date.tm_mday = uInt(date.day());
    info.tmz_date.tm_hour = uInt(clock.hour());
    info.tmz_date.tm_min = uInt(clock.minute());
    info.tmz_date.tm_sec = uInt(clock.second());
    info.external_fa = entry.externalAttributes;
    return info;
}

quint16 le16(const uchar* p)
{
    return quint16(p[0] | (p[1] << 8));
}

// Each byte is widened before its shift: as a plain int, a top byte of 0x80 or more shifted by 24
// would run into the sign bit.
quint32 le32(const uchar* p)
{
    return quint32(p[0]) | (quint32(p[1]) << 8) | (quint32(p[2]) << 16) | (quint32(p[3]) << 24);
}

// Appends the low byte first, whatever the host's byte order: put(out, 45, 2) gives 2d 00.
void put(QByteArray& out, quint64 value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out.append(char((value >> (8 * i)) & 0xff));
}

// minizip 1.1 writes the ZIP64 end records only for archives past 4 GiB; with more
// than 65,535 entries in a smaller one it leaves the count at 0xffff. This puts the
// ZIP64 end record and its locator in front of the end record, where readers look.
bool addZip64EndRecords(const QString& path, quint64 entries)
{
    constexpr qint64 endRecordSize = 22;  // no archive comment
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite) || file.size() < endRecordSize)
        return false;
    // zipClose is given no comment, so the end record is exactly the last 22 bytes and need not be
    // searched for.
    const qint64 endAt = file.size() - endRecordSize;
    file.seek(endAt);
    const QByteArray end = file.read(endRecordSize);
    const auto* e = reinterpret_cast<const uchar*>(end.constData());
    if (end.size() != endRecordSize || le32(e) != 0x06054b50)
        return false;
    if (le16(e + 10) != 0xffff || le32(e + 16) == 0xffffffff)
        return true;  // a count that fits, or minizip wrote the records itself
    // The locator is 20 bytes long and sits directly before the end record. Finding its signature
    // there means the records exist, and a second set must not be added.
    if (endAt >= 20) {
        file.seek(endAt - 20);
        const QByteArray before = file.read(4);
        if (le32(reinterpret_cast<const uchar*>(before.constData())) == 0x07064b50)
            return true;
    }
    QByteArray tail;
    put(tail, 0x06064b50, 4);
    // 2 + 2 + 4 + 4 bytes and four fields of 8 bytes make 44.
    put(tail, 44, 8);  // the record's size after this field
    put(tail, 45, 2);
    put(tail, 45, 2);
    put(tail, 0, 4);
    put(tail, 0, 4);
    // Written twice: the entries on this disk and in the whole archive, which are the same for an
    // archive in one piece.
    put(tail, entries, 8);
    put(tail, entries, 8);
    put(tail, le32(e + 12), 8);  // central directory size
    put(tail, le32(e + 16), 8);  // and offset
    put(tail, 0x07064b50, 4);
    put(tail, 0, 4);
    // The ZIP64 record takes the place where the end record began, so that old position is what
    // the locator points to.
    put(tail, quint64(endAt), 8);
    put(tail, 1, 4);
    tail += end;
    file.seek(endAt);
    // The write starts over the old end record, whose copy at the end of tail goes back behind the
    // 76 new bytes. Flushing here makes a failed buffered write show in the result.
    return file.write(tail) == tail.size() && file.flush();
}

}  // namespace

struct ZipArchiveWriter::State {
    int level = defaultLevel;
    QThreadPool pool;
    // Entries read or deflated ahead of the writer: every added file starts at once, and
    // adding waits while more than this many are not written yet, which bounds memory.
    int window = 1;

    // Set from a successful create until close; a null handle is how the other methods know that
    // no archive is open.
    zipFile archive = nullptr;
    QString path;
    QString error;
    qint64 written = 0;
    quint64 offset = 0;  // roughly where the next local header goes

    std::mutex mutex;
    std::condition_variable finished;
    std::deque<std::shared_ptr<Entry>> pending;  // in archive order

    // Keeps the first reason, since later failures tend to follow from it, and returns false so
    // that callers can return the call itself.
    bool fail(const QString& why)
    {
        if (error.isEmpty())
            error = why;
        return false;
    }

    // The task holds a plain pointer to this State, so the pool must be empty before the State
    // goes. Its failures travel in data.error, because error belongs to the writing thread.
    void startDeflating(const std::shared_ptr<Entry>& entry)
    {
        pool.start([this, entry, level = level] {
            DeflatedData data;
            QFile file(entry->path);
            if (!file.open(QIODevice::ReadOnly))
                data.error = QStringLiteral("%1: %2").arg(entry->path, file.errorString());
            else {
                // readAll gives an empty array for a failed read as well as for an empty file;
                // only file.error() tells them apart.
                const QByteArray bytes = file.readAll();
                if (file.error() != QFileDevice::NoError)
                    data.error = QStringLiteral("%1: %2").arg(entry->path, file.errorString());
                else
                    data = deflateBytes(bytes, level);
            }
            // Reached on the failing paths too: an entry that never became done would leave drain
            // waiting forever.
            const std::lock_guard lock(mutex);
            entry->data = std::move(data);
            entry->done = true;
            finished.notify_all();
        });
    }

    bool openEntry(const Entry& entry, bool zip64)
    {
        // The raw argument of 1 tells minizip that the bytes come already deflated, so it only
        // stores them. zip64 has to be settled here, before any data, because the local header is
        // laid out first.
        const zip_fileinfo info = fileInfoFor(entry);
        const QByteArray name = entry.name.toUtf8();
        // Bit 11: the name is UTF-8.
        const int status = zipOpenNewFileInZip4_64(archive, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                                   Z_DEFLATED, level, 1, -MAX_WBITS, 9, Z_DEFAULT_STRATEGY, nullptr,
                                                   0, versionMadeBy, 1u << 11, zip64 ? 1 : 0);
        if (status != ZIP_OK)
            return fail(QStringLiteral("%1: the archive could not be written").arg(entry.path));
        return true;
    }

    bool writeDeflated(Entry& entry)
    {
        if (!entry.data.error.isEmpty())
            return fail(entry.data.error);
        const QByteArray& bytes = entry.data.compressed;
        // The offset test also covers the compressed size, and makes sure that the entry after
        // this one still starts below the limit if ZIP64 is not used.
        const bool zip64 = entry.data.size >= zip32Limit || offset + quint64(bytes.size()) >= zip32Limit;
        if (!openEntry(entry, zip64))
            return false;
        for (qsizetype at = 0; at < bytes.size();) {
            // minizip takes an unsigned length, so a stream goes over in pieces of at most 1 GiB.
            // An empty stream skips the loop.
            const unsigned piece = unsigned(qMin<qsizetype>(bytes.size() - at, 1 << 30));
            if (zipWriteInFileInZip(archive, bytes.constData() + at, piece) != ZIP_OK)
                return fail(QStringLiteral("%1: the archive could not be written").arg(entry.path));
            at += piece;
        }
        if (zipCloseFileInZipRaw64(archive, entry.data.size, entry.data.crc) != ZIP_OK)
            return fail(QStringLiteral("%1: the archive could not be written").arg(entry.path));
        offset += quint64(bytes.size()) + quint64(localHeaderRoom + entry.name.toUtf8().size());
        entry.data = {};
        return true;
    }

    // Deflates on the calling thread while the pool goes on with other entries. The final sizes
    // are unknown when the header is written, so ZIP64 is chosen from an estimate: 4,291,000,000
    // bytes give 4,295,292,024 with the allowance, which is past the limit although the file
    // itself is not.
    bool writeStreamed(const Entry& entry)
    {
        QFile file(entry.path);
        if (!file.open(QIODevice::ReadOnly))
            return fail(QStringLiteral("%1: %2").arg(entry.path, file.errorString()));
        // Raw deflate of data that does not shrink grows by a few bytes per block.
        const bool zip64 = quint64(entry.size) + quint64(entry.size) / 1000 + 1024 >= zip32Limit
                           || offset + quint64(entry.size) >= zip32Limit;
        if (!openEntry(entry, zip64))
            return false;
        quint64 compressed = 0;
        quint32 crc = 0;
        quint64 size = 0;
        QString why;
        const auto sink = [&](const char* data, qsizetype length) {
            compressed += quint64(length);
            return zipWriteInFileInZip(archive, data, unsigned(length)) == ZIP_OK;
        };
        if (!deflateStream(file, level, sink, &crc, &size, &why))
            return fail(QStringLiteral("%1: %2").arg(entry.path, why));
        // Size and CRC are those of the bytes actually read, known only now that the stream has
        // ended.
        if (zipCloseFileInZipRaw64(archive, size, crc) != ZIP_OK)
            return fail(QStringLiteral("%1: the archive could not be written").arg(entry.path));
        offset += compressed + quint64(localHeaderRoom + entry.name.toUtf8().size());
        return true;
    }

    // Writes the entries at the front that are ready; with `all`, waits for every one.
    bool drain(bool all)
    {
        while (true) {
            std::shared_ptr<Entry> front;
            {
                // The lock covers only the look at the queue and the removal; writing happens
                // without it, so workers can hand in results meanwhile.
                std::unique_lock lock(mutex);
                if (pending.empty())
                    return error.isEmpty();
                front = pending.front();
                if (!front->streamed) {
                    const bool mustWait = all || qsizetype(pending.size()) > window;
                    if (!front->done && !mustWait)
                        return error.isEmpty();
                    // Returns at once for a finished entry; otherwise it gives up the lock while
                    // waiting, which lets the worker set done.
                    finished.wait(lock, [&] { return front->done; });
                }
                pending.pop_front();
            }
            // After an earlier failure the entry is taken off the queue but the archive is not
            // touched again.
            const bool ok = error.isEmpty() && (front->streamed ? writeStreamed(*front) : writeDeflated(*front));
            if (ok)
                ++written;
            else
                front->data = {};
            if (!ok)
                return false;
        }
    }

    void closeArchive()
    {
        if (archive) {
            zipClose(archive, nullptr);
            archive = nullptr;
        }
    }
};

ZipArchiveWriter::ZipArchiveWriter(int threads, int level) : m_state(std::make_unique<State>())
{
    // One core is left to the writing thread, which every entry waits for in turn; the
    // deflating threads give way to it.
    const int count = threads > 0 ? threads : qMax(1, QThread::idealThreadCount() - 1);
    m_state->pool.setMaxThreadCount(count);
    m_state->pool.setThreadPriority(QThread::LowPriority);
    // With eight cores and no thread count given, 7 workers get a window of 14: a fifteenth
    // pending entry makes addFile wait for the front one.
    m_state->window = count * 2;
    m_state->level = level;
}

ZipArchiveWriter::~ZipArchiveWriter()
{
    // Workers use the State's mutex and condition variable, so they must all have ended before it
    // is destroyed.
    m_state->pool.waitForDone();
    m_state->closeArchive();
}

bool ZipArchiveWriter::create(const QString& path)
{
    if (m_state->archive)
        return m_state->fail(QStringLiteral("an archive is already open"));
    m_state->path = path;
    m_state->archive = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
    if (!m_state->archive)
        return m_state->fail(QStringLiteral("%1: the archive could not be created").arg(path));
    return true;
}

bool ZipArchiveWriter::addFile(const QString& filePath, const QString& relativeTo)
{
    State& state = *m_state;
    if (!state.archive)
        return state.fail(QStringLiteral("no archive is open"));
    if (!state.error.isEmpty())
        return false;
    const QFileInfo info(filePath);
    struct stat status {};
    // stat follows symbolic links, so a link to a regular file is added as that file, while
    // folders and missing paths fail here. Whether the file can be opened shows only later, when
    // its data is read.
    if (::stat(QFile::encodeName(filePath).constData(), &status) != 0 || !S_ISREG(status.st_mode))
        return state.fail(QStringLiteral("%1: not a readable file").arg(filePath));
    auto entry = std::make_shared<Entry>();
    entry->path = filePath;
    entry->name = QDir(relativeTo).relativeFilePath(filePath);
    entry->size = info.size();
    entry->modified = info.lastModified();
    // The Unix mode goes into the upper 16 bits: a regular file with 0644 has mode 0x81a4 and gets
    // 0x81a40000.
    entry->externalAttributes = uLong(status.st_mode & 0xffff) << 16;
    entry->streamed = entry->size > streamThreshold;
    {
        const std::lock_guard lock(state.mutex);
        state.pending.push_back(entry);
    }
    if (!entry->streamed)
        state.startDeflating(entry);
    // Writes whatever is ready at the front, so a false result may concern a file added earlier.
    return state.drain(false);
}

bool ZipArchiveWriter::close()
{
    State& state = *m_state;
    if (!state.archive)
        return state.fail(QStringLiteral("no archive is open"));
    const bool drained = state.drain(true);
    // After a failure drain returns early and workers may still be running.
    state.pool.waitForDone();
    // Done after a failed drain as well, to release minizip's handle and the file.
    const bool closed = zipClose(state.archive, nullptr) == ZIP_OK;
    state.archive = nullptr;
    if (drained && !closed)
        return state.fail(QStringLiteral("the archive's directory could not be written"));
    // 65,534 entries still fit the 16-bit count; 65,535 equals its ZIP64 marker. This has to
    // follow zipClose, since it reopens the finished file by its path.
    if (drained && state.written > 0xfffe && !addZip64EndRecords(state.path, quint64(state.written)))
        return state.fail(QStringLiteral("the archive's ZIP64 end records could not be written"));
    return drained && closed;
}

QString ZipArchiveWriter::errorString() const
{
    return m_state->error;
}

qint64 ZipArchiveWriter::entryCount() const
{
    // Counts entries completely written, so it lags behind the files added until close has drained
    // the queue.
    return m_state->written;
}

}  // namespace platform::zip
