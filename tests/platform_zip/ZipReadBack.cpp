#include "ZipReadBack.h"

#include <QFile>
#include <QProcess>
#include <minizip/unzip.h>

namespace zip_testing {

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
        entry.deflated = info.compression_method == Z_DEFLATED;
        if (withData) {
            if (unzOpenCurrentFile(archive) != UNZ_OK) {
                *error = QStringLiteral("cannot open entry %1").arg(entry.name);
                break;
            }
            char buffer[65536];
            int got = 0;
            while ((got = unzReadCurrentFile(archive, buffer, sizeof buffer)) > 0)
                entry.data.append(buffer, got);
            // A bad CRC shows here.
            if (got < 0 || unzCloseCurrentFile(archive) != UNZ_OK) {
                *error = QStringLiteral("entry %1 does not read back").arg(entry.name);
                break;
            }
        }
        entries.append(entry);
    }
    unzClose(archive);
    return entries;
}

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

int unzipTest(const QString& path, QString* output)
{
    QProcess unzip;
    unzip.setProcessChannelMode(QProcess::MergedChannels);
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), QStringLiteral("-qq"), path});
    if (!unzip.waitForStarted() || !unzip.waitForFinished(600000))
        return -1;
    if (output)
        *output = QString::fromLocal8Bit(unzip.readAll());
    return unzip.exitStatus() == QProcess::NormalExit ? unzip.exitCode() : -1;
}

}  // namespace zip_testing
