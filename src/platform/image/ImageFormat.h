#pragma once

#include <QImage>

namespace platform::image {

// The one pixel layout of every image this layer makes and filters: 8-bit R, G, B, A
// in that byte order, alpha not premultiplied. Decoders write it directly, the filters
// work on it in place and leave alpha as it is, so no frame is converted on its way
// from file to movie. JPEG frames are opaque (alpha 255), where premultiplied and
// straight alpha are the same pixels.
inline constexpr QImage::Format kPixelFormat = QImage::Format_RGBA8888;

}  // namespace platform::image
