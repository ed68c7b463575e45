/*
 * Turns one image into a frame for the movie writer in one of two ways: handing its pixels over
 * whole, or painting them onto the buffer. The handover needs full opacity, equal size and an
 * accepted layout; anything else goes through the painter.
 */
#include "render/MorvikRenderPixelBuffer.h"

#include "util/MorvikImageUtils.h"

#include <QPainter>

namespace {

// The same pixels in a layout the movie writer takes as they are: premultiplied (for
// an opaque frame that changes nothing, and converts in place when unshared).
QImage premultiplied(QImage image)
{
    switch (image.format()) {
    case QImage::Format_RGBA8888:
        return std::move(image).convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    case QImage::Format_ARGB32:
        return std::move(image).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    default:
        return image;
    }
}

bool takenAsItIs(QImage::Format format)
{
    // Opaque layouts count too, since without alpha there is nothing to premultiply.
    return format == QImage::Format_RGBA8888_Premultiplied || format == QImage::Format_RGBX8888 ||
           format == QImage::Format_ARGB32_Premultiplied || format == QImage::Format_RGB32;
}

}  // namespace

platform::PixelBuffer drawPixelBuffer(QImage image, QSize size, float alpha, int effect)
{
    if (effect != 1 && !image.isNull())
        image = MorvikImageUtils::filterCPUImage(image, effect, true);

    platform::PixelBuffer buffer(size.width(), size.height());
    if (image.isNull())
        return buffer;
    // Tested after the filter, because the filtered image is the one that must fit.
    if (alpha >= 1.0f && image.size() == buffer.image().size()) {
        QImage pixels = premultiplied(std::move(image));
        if (takenAsItIs(pixels.format())) {
            buffer.image() = std::move(pixels);
            return buffer;
        }
        // The pixels were moved out of image, so they go back for the painter to draw.
        image = std::move(pixels);
    }
    QPainter painter(&buffer.image());
    if (alpha < 1.0f)
        painter.setOpacity(alpha);
    painter.drawImage(0, 0, image);
    return buffer;
}
