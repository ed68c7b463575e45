/*
 * Compresses a picture to JPEG bytes with TurboJPEG, returning an empty array and logging the
 * reason when that fails. The picture is first brought to the one pixel layout the compressor is
 * told to expect, and the library's handle and buffer are freed by owners on every path out.
 */
#include "platform/camera/JpegEncoder.h"

#include <turbojpeg.h>

#include <memory>

#include "platform/core/Log.h"

namespace platform::camera::detail {
namespace {

// TurboJPEG's handle is a plain void pointer, which unique_ptr can own only with a deleter of its
// own.
struct CompressorDeleter {
    void operator()(void* handle) const { tjDestroy(handle); }
};
struct BufferDeleter {
    void operator()(unsigned char* buffer) const { tjFree(buffer); }
};

}  // namespace

QByteArray encodeJpeg(const QImage& image, int quality)
{
    // Format_RGB32 is 0xffRRGGBB in native order: B, G, R, X in memory on little-endian machines.
    const QImage pixels = image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_RGB32);
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "the pixel format below assumes a little-endian machine");
    const std::unique_ptr<void, CompressorDeleter> compressor(tjInitCompress());
    if (!compressor) {
        log(QStringLiteral("JPEG encoder unavailable: %1").arg(QString::fromUtf8(tjGetErrorStr2(nullptr))));
        return {};
    }
    // A null pointer and zero size leave it to TurboJPEG to allocate the buffer, which is why it
    // must go back through tjFree.
    unsigned char* output = nullptr;
    unsigned long size = 0;
    const int failed = tjCompress2(compressor.get(), pixels.constBits(), pixels.width(),
                                   static_cast<int>(pixels.bytesPerLine()), pixels.height(), TJPF_BGRX, &output,
                                   &size, TJSAMP_420, quality, TJFLAG_FASTDCT);
    // Ownership is taken before the result is checked, so a buffer allocated by a failed call is
    // freed too.
    const std::unique_ptr<unsigned char, BufferDeleter> owned(output);
    if (failed) {
        log(QStringLiteral("JPEG encoding failed: %1").arg(QString::fromUtf8(tjGetErrorStr2(compressor.get()))));
        return {};
    }
    // QByteArray copies the bytes, so the buffer can be released on return.
    return QByteArray(reinterpret_cast<const char*>(output), static_cast<qsizetype>(size));
}

}  // namespace platform::camera::detail
