/*
 * Answers a load from the cache or enters it in m_pending under a number, then fetches a web
 * address or goes straight to decoding a local file. Workers never touch m_pending: they see only
 * a shared cancel flag and queue their result to finish(), which runs on the loader's thread,
 * fills the cache and calls the receiver's handler.
 */
#include "platform/net/ImageLoader.h"

#include "platform/core/Log.h"
#include "platform/image/ImageFile.h"
#include "platform/net/DataFetch.h"
#include "platform/net/ImageCache.h"
#include "platform/net/UrlConnection.h"

namespace platform::net {
namespace {

constexpr int decodingThreads = 4;

bool isWebAddress(const QUrl& url)
{
    return url.scheme() == QLatin1String("http") || url.scheme() == QLatin1String("https");
}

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
    // Running decodes capture this loader, so the destructor must wait for them. The flags spare
    // queued work and results nobody will take.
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
    if (!url.isLocalFile() && !isWebAddress(url)) {
        log(QStringLiteral("Image not loaded: only file and web addresses are read: %1").arg(url.toString()));
        done(QImage());
        return 0;
    }
    // Numbers start at 1, which leaves 0 free to mean that `done` has already been called.
    const quint64 id = m_next++;
    auto cancelled = std::make_shared<std::atomic_bool>(false);
    // The entry must exist before the work starts, since both decodeInBackground() and finish()
    // give up when they cannot find it.
    m_pending.insert(id, Pending{url, maxSide, receiver, std::move(done), cancelled, {}});
    if (url.isLocalFile()) {
        const QString path = url.toLocalFile();
        decodeInBackground(id, [path, maxSide] { return image::readImageFile(path, maxSide); });
    } else {
        fetch(id, url, maxSide);
    }
    return id;
}

void ImageLoader::fetch(quint64 load, const QUrl& url, int maxSide)
{
    // A cancelled connection never answers, so only live loads get here.
    m_pending[load].fetch = fetchData(url, this, [this, load, url, maxSide](const std::optional<QByteArray>& body) {
        if (!body) {
            finish(load, QImage());
            return;
        }
        // The fetch is over, so the connection is forgotten and a later cancel only has to set the
        // flag.
        const auto found = m_pending.find(load);
        if (found != m_pending.end())
            found->fetch = nullptr;
        decodeInBackground(load, [bytes = *body, source = url.toString(), maxSide] {
            return image::decodeImageData(bytes, source, maxSide);
        });
    });
}

void ImageLoader::decodeInBackground(quint64 load, std::function<QImage()> decode)
{
    const auto found = m_pending.constFind(load);
    if (found == m_pending.cend())
        return;
    // The flag is captured as a shared pointer, so it outlives the entry that cancel() erases. It
    // is checked before decoding, for loads cancelled in the queue, and again after, for those
    // cancelled meanwhile.
    m_workers.start([this, load, decode = std::move(decode), cancelled = found->cancelled] {
        if (cancelled->load())
            return;
        QImage image = decode();
        if (cancelled->load())
            return;
        QMetaObject::invokeMethod(this, [this, load, image = std::move(image)] { finish(load, image); },
                                  Qt::QueuedConnection);
    });
}

void ImageLoader::finish(quint64 load, const QImage& image)
{
    const auto found = m_pending.constFind(load);
    if (found == m_pending.cend())
        return;
    // The entry is copied and erased before the handler runs, because the handler may start or
    // cancel loads and so change m_pending.
    const Pending pending = *found;
    m_pending.erase(found);
    if (pending.cancelled->load())
        return;
    // The image is cached even if the receiver has gone; a null image is ignored by the cache.
    ImageCache::shared().insert(cacheKey(pending.url, pending.maxSide), image);
    if (pending.receiver)
        pending.done(image);
}

void ImageLoader::cancel(quint64 load)
{
    const auto found = m_pending.constFind(load);
    if (found == m_pending.cend())
        return;
    stop(*found);
    m_pending.erase(found);
}

void ImageLoader::cancelLoadingURL(const QUrl& url)
{
    for (auto it = m_pending.begin(); it != m_pending.end();) {
        if (it->url == url) {
            stop(*it);
            it = m_pending.erase(it);
        } else {
            ++it;
        }
    }
}

// Sets the flag for the decode and cancels the connection, if one is still fetching. Removing the
// entry is left to the caller, and `done` is not called.
void ImageLoader::stop(const Pending& pending)
{
    pending.cancelled->store(true);
    if (UrlConnection* connection = pending.fetch)
        connection->cancel();
}

}  // namespace platform::net
