/*
 * Turns files or bytes into upright images no larger than asked. readImageFile checks that the
 * path is a file of acceptable size before loading it, then hands the bytes to decodeImageData,
 * which picks a decoder by their first bytes and ends in fitWithin. Failures are logged where they
 * are found and come back as a null image.
 */
#include "platform/image/ImageFile.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/JpegReader.h"

namespace platform::image {

namespace {

// Frames are a few megabytes; anything far larger is not one of ours.
constexpr qint64 kMaxFileBytes = 256ll * 1024 * 1024;

QImage readWithQt(const QString& path, const QByteArray& bytes)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    reader.setAutoTransform(true);
    QImage image;
    if (!reader.read(&image)) {
        log(QStringLiteral("Image file not readable: %1 (%2)").arg(path, reader.errorString()));
        return {};
    }
    return image.convertToFormat(kPixelFormat);
}

QImage readJpeg(const QString& path, const QByteArray& bytes, int maxPixelSize)
{
    DecodedJpeg decoded = decodeJpeg(bytes, maxPixelSize);
    // A null image means decoding failed; a problem beside an image is only a warning, so the
    // pixels are still returned.
    if (decoded.image.isNull())
        log(QStringLiteral("Image file not readable: %1 (%2)").arg(path, decoded.problem));
    else if (!decoded.problem.isEmpty())
        log(QStringLiteral("Image file damaged, read in part: %1 (%2)").arg(path, decoded.problem));
    return decoded.image;
}

// Only shrinks: 4000 x 3000 with a limit of 1000 gives factor 0.25 and 1000 x 750. A null image
// has long side 0 and passes through.
QImage fitWithin(const QImage& image, int maxPixelSize)
{
    const int longSide = std::max(image.width(), image.height());
    if (maxPixelSize <= 0 || longSide <= maxPixelSize)
        return image;
    const double factor = double(maxPixelSize) / longSide;
    // Keeps a very thin image's short side from rounding to 0, which would leave nothing to scale
    // to.
    const QSize size(std::max(1, int(std::lround(image.width() * factor))),
                     std::max(1, int(std::lround(image.height() * factor))));
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation).convertToFormat(kPixelFormat);
}

}  // namespace

QImage readImageFile(const QString& path, int maxPixelSize)
{
    const QFileInfo info(path);
    if (!info.isFile()) {
        log(QStringLiteral("Image file not found: %1").arg(path));
        return {};
    }
    if (info.size() > kMaxFileBytes) {
        log(QStringLiteral("Image file too large: %1 (%2 bytes)").arg(path).arg(info.size()));
        return {};
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        log(QStringLiteral("Image file not readable: %1 (%2)").arg(path, file.errorString()));
        return {};
    }
    return decodeImageData(file.readAll(), path, maxPixelSize);
}

QImage decodeImageData(const QByteArray& bytes, const QString& source, int maxPixelSize)
{
    if (bytes.isEmpty()) {
        log(QStringLiteral("Image file empty: %1").arg(source));
        return {};
    }
    // For JPEG the limit serves as the least long side to decode: 4000 wide with a limit of 1200
    // decodes at 3/8 to 1500, and fitWithin does the rest.
    const QImage image = looksLikeJpeg(bytes) ? readJpeg(source, bytes, maxPixelSize) : readWithQt(source, bytes);
    return fitWithin(image, maxPixelSize);
}

}  // namespace platform::image
