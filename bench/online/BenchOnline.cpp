// The online gallery over loopback HTTP, against peers measured in the same run:
// - "online list ratio": from the list answer's arrival to the first screenful of rows
//   drawn, for 5,000 entries over 500 (the same server answers both);
// - "thumbnail fetch ratio": the 30 thumbnails of a screenful fetched and shown by the
//   list's image views, over `curl --parallel` fetching the same 30 files.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QImage>
#include <QJsonArray>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "BenchSupport.h"
#include "online/MorvikGalleryOnlineController.h"
#include "online/MorvikGalleryOnlineRequest.h"
#include "online/MorvikGalleryServer.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/net/AsyncImageView.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/TableView.h"
#include "support/GalleryTestServer.h"

namespace {

constexpr int rounds = 5;
// The stored thumbnails, the names in the list entries and both fetch timings share this count, so
// a name asked for has a file behind it. It also bounds the hues in writeThumbnails: at i = 29
// they are 348 and 11, but i = 31 would give 359 - 372 = -13, which Qt rejects.
constexpr int screenful = 30;

// Pumps this thread's event loop until done() holds, and gives up with false after 60 seconds. The
// condition is tested first, so one that already holds returns without handling an event.
template <class Done>
bool serveUntil(Done done)
{
    QElapsedTimer bound;
    bound.start();
    while (!done()) {
        if (bound.elapsed() > 60000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Ids run down from count to 1 while titles count up from 0. Thumbnail names repeat after a
// screenful (entry 30 uses clip_0 again), and the last field cycles from "0" to "4.9" over 50
// entries.
QJsonArray entries(int count)
{
    QJsonArray list;
    for (int i = 0; i < count; ++i)
        list.append(testing_support::GalleryTestServer::entry(count - i, QStringLiteral("Time lapse number %1").arg(i),
                                                              QStringLiteral("clip_%1").arg(i % screenful),
                                                              QString::number((i % 50) / 10.0)));
    return list;
}

// Seconds from the list answer handed to the socket to the first screenful drawn.
double listTime(testing_support::GalleryTestServer& server, int count)
{
    server.setEntries(entries(count));
    QWidget window;
    window.resize(360, 640);
    auto* list = new MorvikGalleryOnlineController(&window);
    list->view()->setParent(&window);
    list->view()->setGeometry(window.rect());
    window.show();
    QElapsedTimer clock;
    // Connected before the appearance calls so that the answer cannot slip past. Each emission
    // restarts the clock, so the reading counts from the latest one. With the window as context
    // the connection ends with this call, and later answers never reach a clock that is gone.
    QObject::connect(&server, &testing_support::GalleryTestServer::answerSent, &window, [&] { clock.start(); });
    list->beginAppearanceTransition(true, false);
    list->endAppearanceTransition();
    if (!serveUntil([&] { return list->responseArray().size() == count; }))
        return -1;
    // repaint() draws before it returns, where update() would only queue the drawing and leave it
    // out of the reading.
    window.repaint();
    const double seconds = clock.nsecsElapsed() / 1e9;
    // The list is taken down after the reading, so its cost stays out of the result.
    list->beginAppearanceTransition(false, false);
    list->endAppearanceTransition();
    delete list;
    return seconds;
}

void writeThumbnails(const QString& folder)
{
    QDir(folder).mkpath(QStringLiteral("thumbs"));
    for (int i = 0; i < screenful; ++i) {
        QImage image(320, 240, QImage::Format_RGB32);
        QPainter painter(&image);
        QLinearGradient gradient(0, 0, 320, 240);
        gradient.setColorAt(0, QColor::fromHsv(i * 12, 200, 230));
        gradient.setColorAt(1, QColor::fromHsv(359 - i * 12, 160, 60));
        painter.fillRect(image.rect(), gradient);
        // The painter must let go of the image before it is saved.
        painter.end();
        image.save(QDir(folder).filePath(QStringLiteral("thumbs/clip_%1.jpg").arg(i)), "JPG", 85);
    }
}

// Times from before the first view is made until all of them hold an image. A view whose image
// stays null keeps the wait going to the 60 second bound, and the result is then -1.
double ourThumbnails()
{
    QWidget window;
    std::vector<platform::net::AsyncImageView*> views;
    // Each round fetches and decodes, as curl fetches, rather than reading the cache.
    platform::net::ImageCache::shared().clear();
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < screenful; ++i) {
        auto* view = new platform::net::AsyncImageView(&window);
        view->resize(96, 72);
        view->setImageURL(MorvikGalleryServer::thumbnailUrl(QStringLiteral("clip_%1").arg(i)));
        views.push_back(view);
    }
    if (!serveUntil([&] { return std::all_of(views.begin(), views.end(), [](auto* v) { return !v->image().isNull(); }); }))
        return -1;
    return clock.nsecsElapsed() / 1e9;
}

// Each URL gets an -o of its own because curl pairs outputs with URLs; a URL without one would
// send its body to standard output. With --fail an HTTP error becomes a nonzero exit code, and so
// -1 here.
double curlThumbnails()
{
    QStringList arguments{QStringLiteral("--parallel"), QStringLiteral("--parallel-max"), QString::number(screenful),
                          QStringLiteral("--silent"), QStringLiteral("--fail")};
    for (int i = 0; i < screenful; ++i)
        arguments << MorvikGalleryServer::thumbnailUrl(QStringLiteral("clip_%1").arg(i)).toString()
                  << QStringLiteral("-o") << QStringLiteral("/dev/null");
    QProcess curl;
    QElapsedTimer clock;
    clock.start();
    curl.start(QStringLiteral("curl"), arguments);
    if (!serveUntil([&] { return curl.state() == QProcess::NotRunning; }) || curl.exitCode() != 0) {
        std::fprintf(stderr, "curl failed: %s\n", curl.readAllStandardError().constData());
        return -1;
    }
    return clock.nsecsElapsed() / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    QTemporaryDir home;
    bench_support::pointHomeAt(home.path());
    // Qt reads this variable while QApplication is constructed, so it has to be set before that. A
    // platform chosen by the caller is kept.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));

    testing_support::GalleryTestServer server;
    writeThumbnails(home.path());
    server.setMediaFolder(home.path());
    platform::UserDefaults::standard().setString(server.baseUrl().toString(),
                                                 QString::fromLatin1(MorvikGalleryServer::settingKey));

    std::vector<double> small, large, ours, curl;
    // The four timings alternate within a round, so a slow spell of the machine falls on both
    // sides of each ratio.
    for (int round = 0; round < rounds; ++round) {
        small.push_back(listTime(server, 500));
        large.push_back(listTime(server, 5000));
        ours.push_back(ourThumbnails());
        curl.push_back(curlThumbnails());
        std::printf("round %d: list of 500 %.4f s, of 5000 %.4f s; thumbnails ours %.4f s, curl %.4f s\n", round,
                    small.back(), large.back(), ours.back(), curl.back());
        // Checked after the print, so the -1 of a failed timing is visible, and before the
        // medians, which it would distort.
        if (small.back() < 0 || large.back() < 0 || ours.back() < 0 || curl.back() < 0)
            return 1;
    }
    // Ten times the entries: 0.030 s over 0.010 s prints 3.00, and a value near 1 means the time
    // hardly depends on the length of the list.
    std::printf("online list ratio: %.2f\n", bench_support::median(large) / bench_support::median(small));
    std::printf("thumbnail fetch ratio: %.2f\n", bench_support::median(ours) / bench_support::median(curl));
    return 0;
}
