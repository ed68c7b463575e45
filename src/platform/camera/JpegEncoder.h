#pragma once

#include <QByteArray>
#include <QImage>

namespace platform::camera::detail {

// JPEG bytes of an image through libjpeg-turbo (4:2:0, quality 1 to 100); empty, with
// a log line, when the encoder fails. Any thread.
QByteArray encodeJpeg(const QImage& image, int quality);

}  // namespace platform::camera::detail
