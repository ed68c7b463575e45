#include "platform/image/JpegWriter.h"

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <vector>

#include <jpeglib.h>

#include "platform/core/Log.h"
#include "platform/image/ImageFormat.h"

namespace platform::image {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void onError(j_common_ptr info)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    (*info->err->format_message)(info, errors->message);
    std::longjmp(errors->jump, 1);
}

struct Layout {
    J_COLOR_SPACE space;
    int components;
};

// libjpeg-turbo reads the layouts cameras and Qt hand out as they are, so a still is
// encoded without a conversion pass; other formats are converted first.
std::optional<Layout> layoutOf(QImage::Format format)
{
    constexpr bool little = Q_BYTE_ORDER == Q_LITTLE_ENDIAN;
    switch (format) {
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:  // straight alpha, which is dropped
        return Layout{little ? JCS_EXT_BGRX : JCS_EXT_XRGB, 4};
    case QImage::Format_RGBX8888:
    case QImage::Format_RGBA8888:
        return Layout{JCS_EXT_RGBX, 4};
    case QImage::Format_RGB888:
        return Layout{JCS_RGB, 3};
    default:
        return std::nullopt;
    }
}

// The libjpeg part, with plain values only in its frame as longjmp requires. The
// output buffer is malloc'ed by libjpeg and freed by the caller.
bool compress(jpeg_compress_struct& info, ErrorManager& errors, uint8_t* const* rows, int width, int height,
              Layout layout, int quality, unsigned char** out, unsigned long* outSize)
{
    if (setjmp(errors.jump))
        return false;
    jpeg_mem_dest(&info, out, outSize);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = layout.components;
    info.in_color_space = layout.space;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    // The fast DCT loses nothing visible below quality 98; above it the exact one does.
    info.dct_method = quality < 98 ? JDCT_IFAST : JDCT_ISLOW;
    info.restart_in_rows = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height)
        jpeg_write_scanlines(&info, const_cast<JSAMPARRAY>(rows + info.next_scanline),
                             info.image_height - info.next_scanline);
    jpeg_finish_compress(&info);
    return true;
}

}  // namespace

QByteArray encodeJpeg(const QImage& image, int quality)
{
    if (image.isNull())
        return {};
    const std::optional<Layout> direct = layoutOf(image.format());
    const QImage pixels = direct ? image : image.convertToFormat(kPixelFormat);
    const Layout layout = direct ? *direct : layoutOf(kPixelFormat).value();
    std::vector<uint8_t*> rows(static_cast<size_t>(pixels.height()));
    for (int y = 0; y < pixels.height(); ++y)
        rows[size_t(y)] = const_cast<uint8_t*>(pixels.constScanLine(y));  // libjpeg only reads them

    jpeg_compress_struct info{};
    ErrorManager errors{};
    info.err = jpeg_std_error(&errors.base);
    errors.base.error_exit = &onError;
    jpeg_create_compress(&info);
    // Room for about a byte per pixel up front: growing libjpeg's buffer from its few
    // kilobytes by doubling copies a frame's bytes many times over. libjpeg leaves a
    // buffer it was given to its owner when it needs a larger one.
    const unsigned long guess = std::max(64ul * 1024, static_cast<unsigned long>(pixels.width()) * pixels.height());
    unsigned char* const given = static_cast<unsigned char*>(std::malloc(guess));
    unsigned char* out = given;
    unsigned long outSize = given ? guess : 0;
    const bool ok = compress(info, errors, rows.data(), pixels.width(), pixels.height(), layout,
                             std::clamp(quality, 1, 100), &out, &outSize);
    jpeg_destroy_compress(&info);
    QByteArray bytes;
    if (ok)
        bytes = QByteArray(reinterpret_cast<const char*>(out), qsizetype(outSize));
    else
        log(QStringLiteral("JPEG not encoded: %1").arg(QString::fromLatin1(errors.message)));
    if (out != given)
        std::free(out);
    std::free(given);
    return bytes;
}

}  // namespace platform::image
