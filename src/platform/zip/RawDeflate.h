#pragma once

#include <QByteArray>
#include <QString>
#include <functional>

class QIODevice;

namespace platform::zip {

// What deflating one file gave: the raw deflate stream (no zlib header), the CRC-32
// and size of the original bytes, or why it failed.
struct DeflatedData {
    QByteArray compressed;
    quint32 crc = 0;
    quint64 size = 0;
    QString error;  // empty on success
};

// Deflates bytes held in memory in one pass. JPEG data is already entropy coded and
// holds almost no repeats, so it gets Huffman coding alone: smaller than a search for
// matches at any level, and several times faster.
DeflatedData deflateBytes(const QByteArray& bytes, int level);

// Reads `in` to its end and hands the raw deflate stream to `sink` in pieces; a sink
// that returns false stops the work. False, with `error` set, when reading, deflating
// or the sink failed.
bool deflateStream(QIODevice& in, int level, const std::function<bool(const char*, qsizetype)>& sink,
                   quint32* crc, quint64* size, QString* error);

}  // namespace platform::zip
