/*
 * Picks a clip's picture by trying frames until one decodes. pick draws random indexes and hands
 * each path to readCleanly, which reads the file, decodes it near the wanted size and answers with
 * a null image when it has to turn the frame down; that null sends pick on to its next try.
 */
#include "render/MorvikClipThumbnail.h"

#include "platform/core/Log.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/JpegReader.h"
#include "render/MorvikRenderRandom.h"
#include "util/MorvikImageUtils.h"

#include <QFile>

namespace MorvikClipThumbnail {
namespace {

// Frames are a few megabytes; anything far larger is not one of ours.
constexpr qint64 kMaxFrameBytes = 256ll * 1024 * 1024;

}  // namespace

QImage readCleanly(const QString& path, int maxPixels)
{
    if (path.isEmpty())
        return {};
    QFile file(path);
    // The size is tested before the file is opened, so an oversized file is not read into memory.
    // A missing file has size 0, passes that test and is caught by open.
    if (file.size() > kMaxFrameBytes || !file.open(QIODevice::ReadOnly)) {
        platform::log(QStringLiteral("Thumbnail frame not readable: %1: %2").arg(path, file.errorString()));
        return {};
    }
    const QByteArray bytes = file.readAll();
    // Other pictures have no partial decode: the image layer reads them or gives none.
    if (!platform::image::looksLikeJpeg(bytes))
        return MorvikImageUtils::resizeCGImageToSize(path, float(maxPixels));
    const platform::image::DecodedJpeg decoded = platform::image::decodeJpeg(bytes, maxPixels);
    // An image that comes with a problem text is dropped like a null one.
    if (decoded.image.isNull() || !decoded.problem.isEmpty()) {
        platform::log(QStringLiteral("Thumbnail frame skipped, it does not decode: %1 (%2)").arg(path, decoded.problem));
        return {};
    }
    // The decoder may return more than maxPixels. With a limit of 100, a 400 x 300 image is scaled
    // to 100 x 75 and a 90 x 60 one is returned as it is.
    if (qMax(decoded.image.width(), decoded.image.height()) <= maxPixels)
        return decoded.image;
    return decoded.image.scaled(maxPixels, maxPixels, Qt::KeepAspectRatio, Qt::SmoothTransformation)
        .convertToFormat(platform::image::kPixelFormat);
}

QImage pick(const QStringList& framePaths, int maxPixels)
{
    if (framePaths.isEmpty())
        return {};
    const auto count = quint32(framePaths.size());
    for (int attempt = 0; attempt < kRandomTries; ++attempt) {
        // The modulo gives an index from 0 to count - 1; the empty list was turned away above, so
        // count is not zero. The same frame may be drawn twice.
        QImage image = readCleanly(framePaths.at(int(MorvikRenderRandom::draw() % count)), maxPixels);
        if (!image.isNull())
            return image;
    }
    // Starts again at the first frame, including those a random draw has already tried.
    for (const QString& path : framePaths) {
        QImage image = readCleanly(path, maxPixels);
        if (!image.isNull())
            return image;
    }
    return {};
}

}  // namespace MorvikClipThumbnail
