#include "platform/net/ImageLoader.h"

#include "platform/core/Log.h"
#include "platform/image/ImageFile.h"
#include "platform/net/ImageCache.h"

namespace platform::net {
namespace {

constexpr int decodingThreads = 4;

}  // namespace

ImageLoader& ImageLoader::shared()
{
    static ImageLoader loader;
    return loader;
}

ImageLoader::ImageLoader(QObject* parent) : QObject(parent)
{
    m_workers.setMaxThreadCount(decodingThreads);
}

ImageLoader::~ImageLoader()
{
    for (const Pending& pending : std::as_const(m_pending))
        pending.cancelled->store(true);
    m_workers.clear();
    m_workers.waitForDone();
}

QString ImageLoader::cacheKey(const QUrl& url, int maxSide)
{
    return url.toString() + QLatin1Char('@') + QString::number(maxSide);
}

quint64 ImageLoader::load(const QUrl& url, int maxSide, QObject* receiver, Done done)
{
    const QImage cached = ImageCache::shared().image(cacheKey(url, maxSide));
    if (!cached.isNull()) {
        done(cached);
        return 0;
    }
    if (!url.isLocalFile()) {
        log(QStringLiteral("Image not loaded: only file addresses are read: %1").arg(url.toString()));
        done(QImage());
        return 0;
    }
    const quint64 id = m_next++;
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    m_pending.insert(id, Pending{url, maxSide, receiver, std::move(done), cancelled});
    const QString path = url.toLocalFile();
    m_workers.start([this, id, path, maxSide, cancelled] {
        if (cancelled->load())
            return;
        QImage image = image::readImageFile(path, maxSide);
        if (cancelled->load())
            return;
        QMetaObject::invokeMethod(this, [this, id, image = std::move(image)] { finish(id, image); },
                                  Qt::QueuedConnection);
    });
    return id;
}

void ImageLoader::finish(quint64 load, const QImage& image)
{
    const auto found = m_pending.constFind(load);
    if (found == m_pending.cend())
        return;
    const Pending pending = *found;
    m_pending.erase(found);
    if (pending.cancelled->load())
        return;
    ImageCache::shared().insert(cacheKey(pending.url, pending.maxSide), image);
    if (pending.receiver)
        pending.done(image);
}

void ImageLoader::cancel(quint64 load)
{
    const auto found = m_pending.constFind(load);
    if (found == m_pending.cend())
        return;
    found->cancelled->store(true);
    m_pending.erase(found);
}

void ImageLoader::cancelLoadingURL(const QUrl& url)
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->url == url) {
            it->cancelled->store(true);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
}

}  // namespace platform::net
