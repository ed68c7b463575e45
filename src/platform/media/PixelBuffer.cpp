/*
 * Makes a new frame opaque black, or leaves it null when a side is not positive.
 */
#include "platform/media/PixelBuffer.h"

namespace platform {

PixelBuffer::PixelBuffer(int width, int height)
    : m_image(width > 0 && height > 0 ? QImage(width, height, QImage::Format_ARGB32_Premultiplied) : QImage())
{
    if (!m_image.isNull())
        m_image.fill(Qt::black);
}

}  // namespace platform
