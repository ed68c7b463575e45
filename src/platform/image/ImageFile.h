#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform::image {

// Reads an image file (a path on disk or a ":/" resource) upright in kPixelFormat.
// maxPixelSize > 0 gives at most that many pixels on the longer side, decoded
// straight to about that size and then scaled down smoothly; 0 gives the whole
// image. JPEG goes through our decoder, other formats through Qt's readers. A file
// that is missing, empty, not an image or cannot be decoded gives a null image and
// a log line; a truncated JPEG gives what could be decoded, also with a log line.
QImage readImageFile(const QString& path, int maxPixelSize = 0);

// Decodes an image held in memory the same way; `source` names it in log lines (a
// path, an address). Any thread.
QImage decodeImageData(const QByteArray& bytes, const QString& source, int maxPixelSize = 0);

}  // namespace platform::image
