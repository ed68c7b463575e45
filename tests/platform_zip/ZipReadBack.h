#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

// Reads an archive back with minizip's reader and checks it with Info-ZIP's `unzip -t`,
// for the tests of everything that writes one.
namespace zip_testing {

struct ReadEntry {
    QString name;
    QByteArray data;      // empty when not read
    quint64 size = 0;     // as the directory records it
    quint64 compressedSize = 0;
    quint32 crc = 0;
    quint32 dosDate = 0;  // DOS date (high half) and time (low half)
    quint32 flags = 0;    // general purpose bits; bit 11: the name is UTF-8
    bool deflated = false;
};

// Every entry in directory order; with `withData`, each one inflated (the CRC is
// checked by the reader). Empty, with `error` set, when the archive cannot be read.
QList<ReadEntry> readArchive(const QString& path, bool withData, QString* error);
quint64 entryCountOf(const QString& path);
// The DOS date and time a reader shows for a moment (two-second steps).
quint32 dosDateOf(const QDateTime& time);

// `zipinfo -l` of the archive: one line per entry with its sizes.
QString unzipListing(const QString& path);

// Where each entry's local header lies, in directory order, as `zipinfo -v` reads it.
QList<quint64> localHeaderOffsets(const QString& path);
// One entry's data as `unzip -p` gives it.
QByteArray unzipEntry(const QString& path, const QString& name);

// `unzip -t -qq` on the archive: its exit status (0 when every entry tests good), or
// -1 when unzip could not run.
int unzipTest(const QString& path, QString* output = nullptr);

}  // namespace zip_testing
