#pragma once

#include <QByteArray>
#include <QImage>

namespace platform::image {

// Encodes an image as a baseline JPEG (4:2:0, quality 1 to 100) with a restart
// marker after every row of MCUs, which lets decodeJpeg split it across cores. Alpha
// is dropped. Empty on failure.
QByteArray encodeJpeg(const QImage& image, int quality);

}  // namespace platform::image
