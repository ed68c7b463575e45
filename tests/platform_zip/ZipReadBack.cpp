/*
 * Reads finished archives in two independent ways: in process through minizip, and by running
 * zipinfo and unzip and taking their output or exit status. The minizip functions walk the
 * directory or take its entry count. The process functions each start a tool, wait for it within a
 * time limit, and give an empty result or -1 if it doesn't start or finish. No state is kept
 * between calls, so each call opens the archive afresh and needs it to be closed by its writer
 * first.
 */
#include "ZipReadBack.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <minizip/unzip.h>

namespace zip_testing {

// On a failure inside the loop, error is set and the loop is left, so callers look at error before
// the entries. The pointer is written through unchecked and must not be null.
QList<ReadEntry> readArchive(const QString& path, bool withData, QString* error)
{
    QList<ReadEntry> entries;
    unzFile archive = unzOpen64(QFile::encodeName(path).constData());
    if (!archive) {
        *error = QStringLiteral("cannot open %1").arg(path);
        return {};
    }
    for (int status = unzGoToFirstFile(archive); status == UNZ_OK; status = unzGoToNextFile(archive)) {
        unz_file_info64 info{};
        char name[4096];
        if (unzGetCurrentFileInfo64(archive, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK) {
            *error = QStringLiteral("bad directory entry");
            break;
        }
        ReadEntry entry;
        entry.name = QString::fromUtf8(name);
        entry.size = info.uncompressed_size;
        entry.compressedSize = info.compressed_size;
        entry.crc = quint32(info.crc);
        entry.dosDate = quint32(info.dosDate);
        entry.flags = quint32(info.flag);
        entry.deflated = info.compression_method == Z_DEFLATED;
        // Without data, the directory alone is read and the entries themselves are never opened.
        if (withData) {
            if (unzOpenCurrentFile(archive) != UNZ_OK) {
                *error = QStringLiteral("cannot open entry %1").arg(entry.name);
                break;
            }
            char buffer[65536];
            int got = 0;
            quint64 total = 0;
            while ((got = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0) {
                total += quint64(got);
                entry.data.append(buffer, got);
            }
            // Zero means the end of the entry was reached, and then the length must match the
            // directory. A negative value is a read error, left to the check below so that the
            // message can give the close status as well.
            if (got == 0 && total != entry.size) {
                *error = QStringLiteral("entry %1 reads back %2 bytes, not %3").arg(entry.name).arg(total).arg(entry.size);
                break;
            }
            // A bad CRC shows here.
            const int closed = unzCloseCurrentFile(archive);
            if (got < 0 || closed != UNZ_OK) {
                *error = QStringLiteral("entry %1 does not read back (read %2, close %3)").arg(entry.name).arg(got).arg(closed);
                break;
            }
        }
        entries.append(entry);
    }
    // Each break in the loop ends up here, so the archive is closed after a failure too.
    unzClose(archive);
    return entries;
}


// Packs years since 1980, month and day into the high half, and hour, minute and half seconds into
// the low half. For 2013-12-24 10:15:31 the fields are 33, 12, 24 and 10, 15, 15, giving
// 0x439851EF.
quint32 dosDateOf(const QDateTime& time)
{
    const QDate date = time.date();
    const QTime clock = time.time();
    return (quint32(date.year() - 1980) << 25) | (quint32(date.month()) << 21) | (quint32(date.day()) << 16)
           | (quint32(clock.hour()) << 11) | (quint32(clock.minute()) << 5) | quint32(clock.second() / 2);
}

// Takes the count from the archive's global information without walking the entries. 0 stands for
// an archive that can't be opened as well as for an empty one.
quint64 entryCountOf(const QString& path)
{
    unzFile archive = unzOpen64(QFile::encodeName(path).constData());
    if (!archive)
        return 0;
    unz_global_info64 info{};
    unzGetGlobalInfo64(archive, &info);
    unzClose(archive);
    return info.number_entry;
}

QString unzipListing(const QString& path)
{
    QProcess zipinfo;
    zipinfo.start(QStringLiteral("zipinfo"), {QStringLiteral("-l"), path});
    if (!zipinfo.waitForStarted() || !zipinfo.waitForFinished(60000))
        return {};
    return QString::fromLocal8Bit(zipinfo.readAllStandardOutput());
}

QList<quint64> localHeaderOffsets(const QString& path)
{
    QProcess zipinfo;
    zipinfo.start(QStringLiteral("zipinfo"), {QStringLiteral("-v"), path});
    if (!zipinfo.waitForStarted() || !zipinfo.waitForFinished(60000))
        return {};
    QList<quint64> offsets;
    // Static, so the pattern is compiled once. It matches zipinfo's English wording, with the
    // offset as its one captured group.
    static const QRegularExpression line(QStringLiteral("offset of local header from start of archive:\\s+(\\d+)"));
    const QString details = QString::fromLocal8Bit(zipinfo.readAllStandardOutput());
    for (auto match = line.globalMatch(details); match.hasNext();)
        offsets.append(match.next().captured(1).toULongLong());
    return offsets;
}

// unzip takes the name as a pattern, so wildcard characters in it could match several entries and
// join their data.
QByteArray unzipEntry(const QString& path, const QString& name)
{
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), path, name});
    // Ten minutes rather than one, because unzip goes through data that may exceed 4 GiB.
    if (!unzip.waitForStarted() || !unzip.waitForFinished(600000))
        return {};
    return unzip.readAllStandardOutput();
}

int unzipTest(const QString& path, QString* output)
{
    QProcess unzip;
    // Merged so that error messages land in the same output as the rest.
    unzip.setProcessChannelMode(QProcess::MergedChannels);
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("-qq"), path});
    if (!unzip.waitForStarted() || !unzip.waitForFinished(600000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(unzip.readAll());
    // After a crash the exit code means nothing, so -1 is given instead.
    return unzip.exitStatus() == QProcess::NormalExit ? unzip.exitCode() : -1;
}

}  // namespace zip_testing
