/*
 * Keeps copies of decoded images in a QCache that counts cost in KiB and drops the least recently
 * used ones when full.
 */
#include "platform/net/ImageCache.h"

namespace platform::net {

ImageCache& ImageCache::shared()
{
    static ImageCache cache;
    return cache;
}

void ImageCache::setEnabled(bool enabled)
{
    m_enabled = enabled;
    if (!enabled)
        clear();
}

void ImageCache::clear()
{
    m_images.clear();
}

QImage ImageCache::image(const QString& key) const
{
    const QImage* found = m_images.object(key);
    return found ? *found : QImage();
}

void ImageCache::insert(const QString& key, const QImage& image)
{
    if (!m_enabled || image.isNull())
        return;
    // An image of 40,000 bytes costs 39; one under 1,024 bytes would round to 0 and is charged 1.
    m_images.insert(key, new QImage(image), qMax<qint64>(1, image.sizeInBytes() / 1024));
}

}  // namespace platform::net
