/*
 * Compresses bytes to raw deflate data and takes the CRC-32 and length of the uncompressed input
 * along the way. deflateBytes works in one call on memory, with an output buffer sized for the
 * worst case; deflateStream reads, compresses and hands on in chunks, so its buffers do not grow
 * with the input. Both drive zlib through Deflater, whose destructor ends the stream on every way
 * out. The first reports failure in result.error, the second through *error and a false return.
 */
#include "platform/zip/RawDeflate.h"

#include <QIODevice>
#include <vector>
#include <zlib.h>

namespace platform::zip {
namespace {

constexpr int rawWindowBits = -MAX_WBITS;  // negative: no zlib header or trailer
// The highest level zlib takes: more memory for its internal state in return for speed and
// compression.
constexpr int memoryLevel = 9;
constexpr qsizetype chunkSize = 256 * 1024;

// zlib counts in 32-bit pieces; this feeds it bytes of any length.
quint32 crcOf(quint32 crc, const char* data, qsizetype length)
{
    return quint32(crc32_z(crc, reinterpret_cast<const Bytef*>(data), size_t(length)));
}

bool looksLikeJpeg(const QByteArray& bytes)
{
    // The casts matter where char is signed: there the byte 0xff reads as -1 and would not compare
    // equal.
    return bytes.size() > 3 && uchar(bytes[0]) == 0xff && uchar(bytes[1]) == 0xd8 && uchar(bytes[2]) == 0xff;
}

class Deflater {
public:
    Deflater(int level, int strategy)
    {
        m_ok = deflateInit2(&m_stream, level, Z_DEFLATED, rawWindowBits, memoryLevel, strategy) == Z_OK;
    }
    ~Deflater()
    {
        // Only a stream that was set up may be ended.
        if (m_ok)
            deflateEnd(&m_stream);
    }
    // zlib's internal state points back at its z_stream, so a copy would not work, and both would
    // try to end the same state.
    Deflater(const Deflater&) = delete;
    Deflater& operator=(const Deflater&) = delete;

    bool isOk() const { return m_ok; }
    z_stream& stream() { return m_stream; }

private:
    // Zeroed because deflateInit2 reads the allocator fields; null there selects zlib's own
    // allocator.
    z_stream m_stream{};
    bool m_ok = false;
};

}  // namespace

DeflatedData deflateBytes(const QByteArray& bytes, int level)
{
    DeflatedData result;
    result.size = quint64(bytes.size());
    result.crc = crcOf(quint32(crc32(0, nullptr, 0)), bytes.constData(), bytes.size());
    // JPEG data is already compressed and rarely repeats, so Huffman coding alone saves the search
    // for matches.
    Deflater deflater(level, looksLikeJpeg(bytes) ? Z_HUFFMAN_ONLY : Z_DEFAULT_STRATEGY);
    if (!deflater.isOk()) {
        result.error = QStringLiteral("deflate could not start");
        return result;
    }
    z_stream& stream = deflater.stream();
    // deflateBound needs the initialised stream, as the bound depends on its settings. With that
    // much room a single Z_FINISH call completes, so any result but Z_STREAM_END below is a
    // failure.
    result.compressed.resize(qsizetype(deflateBound(&stream, uLong(bytes.size()))));
    // zlib declares its input pointer non-const by default, but deflate does not write through it.
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(result.compressed.data());
    stream.avail_out = uInt(result.compressed.size());
    if (deflate(&stream, Z_FINISH) != Z_STREAM_END) {
        result.error = QStringLiteral("deflate did not finish");
        result.compressed.clear();
        return result;
    }
    result.compressed.resize(qsizetype(stream.total_out));
    return result;
}

// The sink gets the output in order, in pieces of at most chunkSize, from a buffer that is reused:
// it must use or copy the bytes before returning. After a failure it may already have received
// some pieces, and *crc and *size cover just what was read.
bool deflateStream(QIODevice& in, int level, const std::function<bool(const char*, qsizetype)>& sink,
                   quint32* crc, quint64* size, QString* error)
{
    Deflater deflater(level, Z_DEFAULT_STRATEGY);
    if (!deflater.isOk()) {
        *error = QStringLiteral("deflate could not start");
        return false;
    }
    z_stream& stream = deflater.stream();
    std::vector<char> input(static_cast<size_t>(chunkSize));
    std::vector<char> output(static_cast<size_t>(chunkSize));
    *crc = quint32(crc32(0, nullptr, 0));
    *size = 0;
    int flush = Z_NO_FLUSH;
    while (flush != Z_FINISH) {
        const qint64 got = in.read(input.data(), chunkSize);
        if (got < 0) {
            *error = in.errorString();
            return false;
        }
        *crc = crcOf(*crc, input.data(), got);
        *size += quint64(got);
        // A 600 KiB file is read as 256, 256 and 88 KiB, the last with Z_FINISH. If atEnd() is not
        // true yet, a read of 0 bytes finishes instead. An empty input makes one pass, which still
        // writes a valid end of stream.
        flush = in.atEnd() || got == 0 ? Z_FINISH : Z_NO_FLUSH;
        stream.next_in = reinterpret_cast<Bytef*>(input.data());
        stream.avail_in = uInt(got);
        // A full output buffer may mean more is waiting, so deflate is called until it leaves
        // room; by then it has taken all the input, and the input buffer can be refilled.
        do {
            stream.next_out = reinterpret_cast<Bytef*>(output.data());
            stream.avail_out = uInt(output.size());
            const int status = deflate(&stream, flush);
            // Z_BUF_ERROR is no failure here: it comes when the last output exactly filled the
            // buffer and the extra call has nothing left to do.
            if (status == Z_STREAM_ERROR) {
                *error = QStringLiteral("deflate failed");
                return false;
            }
            const qsizetype produced = qsizetype(output.size()) - qsizetype(stream.avail_out);
            if (produced > 0 && !sink(output.data(), produced)) {
                *error = QStringLiteral("the archive could not be written");
                return false;
            }
        } while (stream.avail_out == 0);
    }
    return true;
}

}  // namespace platform::zip
