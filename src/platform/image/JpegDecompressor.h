#pragma once

#include <QByteArray>
#include <QString>
#include <csetjmp>
#include <cstddef>
#include <cstdint>
#include <cstdio>

#include <jpeglib.h>

namespace platform::image {

// One libjpeg decompressor over bytes in memory, reading RGBA rows. libjpeg reports
// fatal errors by a jump back into the step that called it; each step here catches
// that and returns false, so no C++ frame is ever jumped over. Warnings (damaged or
// truncated data, which libjpeg fills in) do not stop decoding; they are kept in
// problem().
class JpegDecompressor {
public:
    JpegDecompressor();
    ~JpegDecompressor();
    JpegDecompressor(const JpegDecompressor&) = delete;
    JpegDecompressor& operator=(const JpegDecompressor&) = delete;

    // Reads the markers up to the first scan, keeping APP1 segments. The bytes must
    // outlive the decompressor.
    bool readHeader(const uint8_t* data, size_t size);
    // The first APP1 segment's body, empty when there is none.
    QByteArray app1() const;
    // Output size at scale eighths/8 (1 to 8), RGBA, after readHeader.
    bool setScale(int eighths);
    int outputWidth() const { return int(m_info.output_width); }
    int outputHeight() const { return int(m_info.output_height); }
    // Bytes of the stream taken by the header: the first scan's data starts here.
    size_t headerLength() const;

    bool start();
    // Reads the next `count` rows into rows[0] .. rows[count - 1].
    bool readRows(uint8_t* const* rows, int count);
    // Passes over the next `count` rows; whole MCU rows cost only their entropy decoding.
    bool skipRows(int count);

    const jpeg_decompress_struct& info() const { return m_info; }
    bool damaged() const { return m_errors.warned; }
    QString problem() const { return QString::fromLatin1(m_errors.message); }

private:
    struct ErrorManager {
        jpeg_error_mgr base;
        std::jmp_buf jump;
        char message[JMSG_LENGTH_MAX];
        bool warned;
    };
    static void onError(j_common_ptr info);
    static void onMessage(j_common_ptr info, int level);

    jpeg_decompress_struct m_info{};
    ErrorManager m_errors{};
    const uint8_t* m_data = nullptr;
};

}  // namespace platform::image
