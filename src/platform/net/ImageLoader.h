#pragma once

#include <QHash>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QSize>
#include <QThreadPool>
#include <QUrl>
#include <atomic>
#include <functional>
#include <memory>

namespace platform::net {

class UrlConnection;

// Loads images from addresses in the background: file addresses are read, and http
// and https ones fetched, then decoded by the image layer straight to the size asked
// for (a thumbnail, not the whole frame) on the loader's own threads. Results come
// back on the main thread; a loaded image goes into the shared
// ImageCache (when it is on), and a later load of the same address and size is
// answered from there at once. Main thread only, but for the decoding itself.
class ImageLoader : public QObject {
    Q_OBJECT
public:
    using Done = std::function<void(const QImage& image)>;

    static ImageLoader& shared();
    explicit ImageLoader(QObject* parent = nullptr);
    ~ImageLoader() override;

    // Loads `url` with its longer side at most `maxSide` pixels (0: whole) and hands
    // the image (null when it could not be loaded, with a log line) to `done`, unless
    // `receiver` has gone or the load was cancelled first. Returns the pending load's
    // number, or 0 when `done` has already been called (a cached image, an address
    // that is not read).
    quint64 load(const QUrl& url, int maxSide, QObject* receiver, Done done);
    // Cancels one pending load, or every pending load of an address.
    void cancel(quint64 load);
    void cancelLoadingURL(const QUrl& url);
    int pendingCount() const { return int(m_pending.size()); }

    static QString cacheKey(const QUrl& url, int maxSide);

private:
    struct Pending {
        QUrl url;
        int maxSide = 0;
        QPointer<QObject> receiver;
        Done done;
        std::shared_ptr<std::atomic_bool> cancelled;
        QPointer<UrlConnection> fetch;  // while a web address is being fetched
    };
    void fetch(quint64 load, const QUrl& url, int maxSide);
    void decodeInBackground(quint64 load, std::function<QImage()> decode);
    void finish(quint64 load, const QImage& image);
    static void stop(const Pending& pending);

    QThreadPool m_workers;
    QHash<quint64, Pending> m_pending;
    quint64 m_next = 1;
};

}  // namespace platform::net
