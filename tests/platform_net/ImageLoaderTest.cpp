// The image loader: file images decoded in the background at the view's size, the
// shared cache on, off and emptied, cancelled and superseded loads, addresses that
// give no image, and images fetched from the loopback gallery server.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QSignalSpy>

#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/net/AsyncImageView.h"
#include "platform/net/ImageCache.h"
#include "platform/net/ImageLoader.h"
#include "support/GalleryTestServer.h"
#include "support/TestDirs.h"
#include "support/WaitUntil.h"

namespace {

using platform::net::AsyncImageView;
using platform::net::ImageCache;
using platform::net::ImageLoader;
using testing_support::CannedAnswer;
using testing_support::GalleryTestServer;
using testing_support::waitUntil;

// The tests share one process-wide ImageCache and ImageLoader, so the fixture resets the cache
// around each test. Images are flat JPEGs on disk or on the loopback server, and views are
// children of host.
class ImageLoaderTest : public ::testing::Test {
protected:
    // The cache is switched on and emptied, so an image kept by an earlier test can't answer at
    // once here.
    ImageLoaderTest()
    {
        ImageCache::shared().setEnabled(true);
        ImageCache::shared().clear();
    }
    // For the tests that leave the cache switched off.
    ~ImageLoaderTest() override { ImageCache::shared().setEnabled(true); }

    // One flat colour lets a single pixel identify the image after JPEG loss and scaling. The
    // default 1920 by 1080 is far larger than a view, so decoding at the view's size can be told
    // from decoding in full.
    QUrl jpeg(const QString& name, QColor colour, QSize size = {1920, 1080})
    {
        QImage image(size, QImage::Format_RGB32);
        image.fill(colour);
        const QString path = scratch.filePath(name);
        EXPECT_TRUE(image.save(path, "JPEG", 90));
        return QUrl::fromLocalFile(path);
    }
    static QByteArray jpegBytes(QColor colour)
    {
        QImage image(QSize(1920, 1080), QImage::Format_RGB32);
        image.fill(colour);
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_TRUE(image.save(&buffer, "JPEG", 90));
        return buffer.data();
    }
    static QUrl at(const GalleryTestServer& server, const QByteArray& path)
    {
        return server.baseUrl().resolved(QUrl(QString::fromLatin1(path)));
    }
    AsyncImageView* view(QSize size = {80, 60})
    {
        // Owned by host, which deletes it with the fixture; the tests never delete a view.
        auto* made = new AsyncImageView(&host);
        made->resize(size);
        return made;
    }
    // Needs a loaded image, since a null one has no pixel to read.
    static QColor centre(const AsyncImageView* v)
    {
        const QImage image = v->image();
        return image.pixelColor(image.width() / 2, image.height() / 2);
    }

    testing_support::ScratchDir scratch;
    QWidget host;
};

TEST_F(ImageLoaderTest, AFileImageLoadsInTheBackgroundAtTheViewsSize)
{
    AsyncImageView* thumb = view();
    QSignalSpy loaded(thumb, &AsyncImageView::imageLoaded);
    thumb->setImageURL(jpeg(QStringLiteral("frame.jpg"), Qt::red));
    EXPECT_TRUE(thumb->isLoading());
    EXPECT_TRUE(thumb->image().isNull()) << "decoded off the main thread, not at once";
    ASSERT_TRUE(waitUntil([&] { return loaded.count() == 1; }));
    ASSERT_FALSE(thumb->image().isNull());
    // The longer side, taken from a 16:9 picture, may not pass decodeSide but must reach half of
    // it, which accepts a decoder that shrinks in coarse steps.
    EXPECT_LE(qMax(thumb->image().width(), thumb->image().height()), thumb->decodeSide());
    EXPECT_GE(qMax(thumb->image().width(), thumb->image().height()), thumb->decodeSide() / 2);
    EXPECT_FALSE(thumb->isLoading());
}

TEST_F(ImageLoaderTest, TheSharedCacheAnswersAtOnceUntilItIsSwitchedOffOrEmptied)
{
    const QUrl url = jpeg(QStringLiteral("frame.jpg"), Qt::blue);
    AsyncImageView* first = view();
    first->setImageURL(url);
    ASSERT_TRUE(waitUntil([&] { return !first->image().isNull(); }));
    EXPECT_EQ(ImageCache::shared().count(), 1);

    AsyncImageView* second = view();
    second->setImageURL(url);
    // Read with no wait in between, so the image must have been set inside setImageURL.
    EXPECT_FALSE(second->image().isNull()) << "a cached image is there at once";

    ImageCache::shared().clear();
    EXPECT_EQ(ImageCache::shared().count(), 0);
    AsyncImageView* third = view();
    third->setImageURL(url);
    // The emptied cache can't answer, so this view starts blank and has to load the file again.
    EXPECT_TRUE(third->image().isNull());
    ASSERT_TRUE(waitUntil([&] { return !third->image().isNull(); }));

    // The third view's load has ended by now, and switching off must discard what the cache holds
    // as well as stop it storing more.
    ImageCache::shared().setEnabled(false);
    EXPECT_EQ(ImageCache::shared().count(), 0);
    AsyncImageView* fourth = view();
    fourth->setImageURL(url);
    ASSERT_TRUE(waitUntil([&] { return !fourth->image().isNull(); }));
    EXPECT_EQ(ImageCache::shared().count(), 0) << "nothing kept while the cache is off";
}

TEST_F(ImageLoaderTest, ACancelledOrSupersededLoadNeverShows)
{
    // With the cache on, a finished red load could answer a later one at once, and that one would
    // never be pending.
    ImageCache::shared().setEnabled(false);
    const QUrl red = jpeg(QStringLiteral("red.jpg"), Qt::red);
    const QUrl green = jpeg(QStringLiteral("green.jpg"), Qt::green);

    AsyncImageView* cancelled = view();
    cancelled->setImageURL(red);
    cancelled->cancelImageLoad();
    AsyncImageView* byAddress = view();
    byAddress->setImageURL(red);
    // Cancels by address instead of by view. It comes before the next view asks for red, so that
    // load is ended by the green one alone.
    ImageLoader::shared().cancelLoadingURL(red);
    AsyncImageView* superseded = view();
    superseded->setImageURL(red);
    superseded->setImageURL(green);
    // Four loads were asked for and three given up: one by its view, one by address, one replaced.
    // Green is left to count.
    EXPECT_EQ(ImageLoader::shared().pendingCount(), 1);

    ASSERT_TRUE(waitUntil([&] { return !superseded->image().isNull(); }));
    // Pure green decodes near (0, 255, 0); the limits allow for JPEG loss yet rule out red.
    EXPECT_GT(centre(superseded).green(), 200);
    EXPECT_LT(centre(superseded).red(), 60);
    // The red loads have ended by now or are dropped when they end.
    ASSERT_TRUE(waitUntil([&] { return ImageLoader::shared().pendingCount() == 0; }));
    EXPECT_TRUE(cancelled->image().isNull());
    EXPECT_TRUE(byAddress->image().isNull());
}

TEST_F(ImageLoaderTest, AddressesThatGiveNoImageSaySoAndLeaveTheViewEmpty)
{
    struct Case {
        const char* name;
        QUrl url;
        const char* logged;
    };
    const QString text = scratch.filePath(QStringLiteral("notes.jpg"));
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not an image");
    file.close();
    const Case cases[] = {
        {"a missing file", QUrl::fromLocalFile(scratch.filePath(QStringLiteral("gone.jpg"))), "gone.jpg"},
        {"a file that is no image", QUrl::fromLocalFile(text), "notes.jpg"},
        {"an address of another kind", QUrl(QStringLiteral("ftp://example.org/thumb.jpg")), "only file and web addresses"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        platform::LogCapture log;
        AsyncImageView* thumb = view();
        QSignalSpy loaded(thumb, &AsyncImageView::imageLoaded);
        thumb->setImageURL(c.url);
        // imageLoaded is emitted even when no image came, so it marks the end of a failed load
        // too.
        ASSERT_TRUE(waitUntil([&] { return loaded.count() == 1; }));
        EXPECT_TRUE(thumb->image().isNull());
        EXPECT_TRUE(log.lines().join(QLatin1Char('\n')).contains(QString::fromLatin1(c.logged))) << log.lines().join(QLatin1Char('\n')).toStdString();
    }
}

TEST_F(ImageLoaderTest, WebImagesAreFetchedDecodedAtTheViewsSizeAndCachedButFailuresAreNot)
{
    struct Case {
        const char* name;
        CannedAnswer answer;
        bool shows;
        // Text the log must contain; it isn't looked at where shows is true.
        const char* logged;
    };
    const Case cases[] = {
        {"a JPEG thumbnail", {jpegBytes(Qt::red), 200, QByteArrayLiteral("image/jpeg")}, true, ""},
        {"a missing thumbnail", {QByteArrayLiteral("no such file"), 404}, false, "HTTP status 404"},
        {"a page that is no image", {QByteArrayLiteral("<html>busy</html>"), 200}, false, "not readable"},
    };
    GalleryTestServer server;
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The running number gives each case its own address, so neither a cached image nor a
        // request count carries over.
        const QByteArray path = "/_thumbs/case_" + QByteArray::number(index++) + ".jpg";
        server.setAnswer(path, c.answer);
        const QUrl url = at(server, path);
        platform::LogCapture log;

        AsyncImageView* first = view();
        QSignalSpy loaded(first, &AsyncImageView::imageLoaded);
        first->setImageURL(url);
        EXPECT_TRUE(first->isLoading());
        ASSERT_TRUE(waitUntil([&] { return loaded.count() == 1; }));
        ASSERT_EQ(!first->image().isNull(), c.shows);
        if (c.shows) {
            EXPECT_LE(qMax(first->image().width(), first->image().height()), first->decodeSide());
            EXPECT_GT(centre(first).red(), 200);
        } else {
            const QString lines = log.lines().join(QLatin1Char('\n'));
            EXPECT_TRUE(lines.contains(QString::fromLatin1(c.logged)) && lines.contains(url.toString())) << lines.toStdString();
        }

        AsyncImageView* second = view();
        QSignalSpy loadedAgain(second, &AsyncImageView::imageLoaded);
        second->setImageURL(url);
        // A failed address has to be asked for again, and waiting for that load to end makes sure
        // its request is counted below.
        if (c.shows)
            EXPECT_FALSE(second->image().isNull()) << "answered from the cache at once";
        else
            ASSERT_TRUE(waitUntil([&] { return loadedAgain.count() == 1; }));
        EXPECT_EQ(server.requestsTo(path).size(), c.shows ? 1 : 2) << "only images are cached";
    }
}

TEST_F(ImageLoaderTest, AWebLoadCancelledBeforeTheAnswerHangsUpAndNeverAnswers)
{
    // Held still, so only the cancel can end the requests, never their timeout.
    platform::ManualClock clock;
    GalleryTestServer server;
    const QByteArray path = "/_thumbs/slow.jpg";
    server.setAnswer(path, {{}, 200, {}, true});
    const QUrl url = at(server, path);

    AsyncImageView* thumb = view();
    QSignalSpy loaded(thumb, &AsyncImageView::imageLoaded);
    thumb->setImageURL(url);
    int answers = 0;
    // A second request for the same address, made straight to the loader with a side of 80. It
    // isn't merged with the view's: the server is to hold two connections.
    ImageLoader::shared().load(url, 80, &host, [&](const QImage&) { ++answers; });
    // Both requests must be on the server before the cancels, or the later drop to zero could be
    // true without a hang-up.
    ASSERT_TRUE(waitUntil([&] { return server.heldConnections() == 2; }));

    // Ends the view's load; the direct load has no view, so it is ended by address.
    thumb->cancelImageLoad();
    ImageLoader::shared().cancelLoadingURL(url);
    EXPECT_EQ(ImageLoader::shared().pendingCount(), 0);
    // Both requests are dropped at the client, so nothing can answer them any more.
    ASSERT_TRUE(waitUntil([&] { return server.heldConnections() == 0; }));
    // A cancelled load gives no signal and no callback, unlike a failed one, which emits
    // imageLoaded with no image.
    EXPECT_EQ(loaded.count(), 0);
    EXPECT_EQ(answers, 0);
    EXPECT_TRUE(thumb->image().isNull());
}

}  // namespace
