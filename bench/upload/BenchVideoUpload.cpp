// Uploads a 500 MB and a 50 MB movie through the YouTube client and through the Vimeo
// upload sequence to the tests' loopback services of both, in the same run:
//   bench_video_upload [--mb N] [--rounds N] [--dir FOLDER]
// Each upload runs in a child process of its own, so its peak memory is its own.
//   youtube upload memory ratio: R  peak resident memory uploading N MB over N/10 MB
//   vimeo upload memory ratio: R    the same for the Vimeo sequence
#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <vector>

#include "BenchSupport.h"
#include "ServiceTestServer.h"
#include "VimeoTestService.h"
#include "YouTubeTestService.h"
#include "online/MorvikVimeoUploadSequence.h"
#include "platform/net/OAuthSigner.h"
#include "platform/net/YouTubeService.h"

namespace {

using testing_support::VimeoTestService;

// Parent and child run the same program, so these constants give the test service and the client
// that signs in to it matching credentials.
const QString userName = QStringLiteral("bench");
const QString password = QStringLiteral("bench-pass");

// Sends one movie with both service addresses pointed at the loopback base. The event loop runs
// until the upload's callback sets the exit code.
int youTubeChild(const QUrl& base, const QString& movie)
{
    platform::net::YouTubeService service(
        {QUrl(base.toString() + QString::fromLatin1(testing_support::YouTubeTestService::signInPath)),
         QUrl(base.toString() + QStringLiteral("/feeds/api/users"))});
    service.setUserCredentials(userName, password);
    service.setDeveloperKey(QStringLiteral("bench-key"));
    platform::net::YouTubeUploadEntry entry{{}, movie, QStringLiteral("video/mp4"), QStringLiteral("movie.mp4")};
    // Success is judged by whether a video entry came back; the error itself is not printed.
    service.insertEntry(entry, service.uploadUrlForUser(userName), &service, [](auto*, const auto& video, const auto&) {
        QCoreApplication::exit(video ? 0 : 1);
    });
    return QCoreApplication::exec();
}

// Takes the place of the upload screen. Progress calls do nothing, and each call that ends the
// sequence becomes an exit code, with showSuccessAlert the only one that gives 0. An ending that
// did not call exit would leave the child waiting in its event loop.
struct ExitOnEnd : MorvikVimeoUploadSequenceDelegate {
    void clearFeedback() override {}
    void createUploadProgressDialog() override {}
    void showUploadProgress(double) override {}
    void handleErrorWithText(const std::optional<QString>&) override { QCoreApplication::exit(1); }
    void showSuccessAlert() override { QCoreApplication::exit(0); }
    void authorisationRefused() override { QCoreApplication::exit(1); }
    void serviceFailed() override { QCoreApplication::exit(1); }
};

int vimeoChild(const QUrl& base, const QString& movie)
{
    platform::net::OAuthSigner signer(QString::fromLatin1(VimeoTestService::consumerKey),
                                      QString::fromLatin1(VimeoTestService::consumerSecret));
    // The access token is set beforehand, so the sequence starts from a signer that already holds
    // its credentials.
    signer.setTokenCredentials(QString::fromLatin1(VimeoTestService::accessToken),
                               QString::fromLatin1(VimeoTestService::accessSecret));
    // Declared before the sequence, which keeps a pointer to it, so that the sequence is destroyed
    // first.
    ExitOnEnd screen;
    MorvikVimeoUploadSequence sequence(&screen);
    // The base has to be set before the next call, which starts the sequence with the quota
    // request. The later steps run from the event loop.
    sequence.setServiceBase(base);
    sequence.getQuotaHandler(&signer, {movie, QStringLiteral("Bench"), QStringLiteral("A benchmark")});
    return QCoreApplication::exec();
}

// The child's peak resident memory in kB, the parent serving the services meanwhile.
std::optional<qint64> peakInChild(const QString& service, const QUrl& base, const QString& movie)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // A loop of its own keeps this thread handling events while the child runs. A blocking wait
    // would hold up the services that the child is talking to.
    QEventLoop loop;
    // Connected before the start, so the end of even a very short child is seen.
    QObject::connect(&child, &QProcess::finished, &loop, &QEventLoop::quit);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), service, base.toString(), movie});
    loop.exec();
    // Checked before the output is read, because a child prints its peak after a failed upload
    // too.
    if (child.exitCode() != 0) {
        std::fprintf(stderr, "bench_video_upload: the %s upload failed\n", qPrintable(service));
        return std::nullopt;
    }
    // "peak 84000" gives 84000: the five characters of "peak " are skipped.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        if (line.startsWith("peak "))
            return line.mid(5).toLongLong();
    }
    return std::nullopt;
}

bool writeMovie(const QString& path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // One repeated byte is enough here, as this benchmark compares memory and not time.
    const QByteArray chunk(1 << 20, 'm');
    for (qint64 i = 0; i < megabytes; ++i) {
        if (file.write(chunk) != chunk.size())
            return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // The child's arguments are "--child", the service, the base address and the movie, in the
    // order peakInChild passes them. A service name other than "youtube" takes the Vimeo path.
    if (arguments.value(1) == QLatin1String("--child")) {
        const QUrl base(arguments.value(3));
        const int status = arguments.value(2) == QLatin1String("youtube") ? youTubeChild(base, arguments.value(4))
                                                                          : vimeoChild(base, arguments.value(4));
        // Read after the upload has ended, so that the peak covers all of it.
        std::printf("peak %lld\n", bench_support::peakResidentKb());
        return status;
    }
    qint64 megabytes = 500;
    int rounds = 3;
    QString folder = QDir::tempPath();
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--mb"))
            megabytes = arguments[i + 1].toLongLong();
        else if (arguments[i] == QLatin1String("--rounds"))
            rounds = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QLatin1String("--dir"))
            folder = arguments[i + 1];
    }
    // The folder and both movies are removed when main returns, on the early returns as well.
    QTemporaryDir scratch(QDir(folder).filePath(QStringLiteral("bench-video-upload-XXXXXX")));
    bench_support::pointHomeAt(scratch.filePath(QStringLiteral("home")));
    const QString large = scratch.filePath(QStringLiteral("movie.mp4"));
    const QString small = scratch.filePath(QStringLiteral("small.mp4"));
    if (!writeMovie(large, megabytes) || !writeMovie(small, megabytes / 10)) {
        std::fprintf(stderr, "bench_video_upload: cannot write the movies in %s\n", qPrintable(scratch.path()));
        return 1;
    }
    // Declared before the two services that are built on it, so it outlives them.
    testing_support::ServiceTestServer server;
    testing_support::YouTubeTestService youTube(server, userName, password, QStringLiteral("bench-key"));
    VimeoTestService vimeo(server);
    // The quota is far above the 524,288,000 bytes of the default large movie, which leaves room
    // for each upload in turn.
    vimeo.setQuota(R"({"user":{"upload_space":{"max":"100000000000"}}})");

    // Each name serves both as the child's argument and as the label in the printed lines, so
    // renaming one changes what the child runs.
    for (const char* service : {"youtube", "vimeo"}) {
        // Fresh lists for each service keep the YouTube peaks out of the Vimeo median.
        std::vector<double> largePeaks, smallPeaks;
        for (int round = 0; round < rounds; ++round) {
            const auto largePeak = peakInChild(QString::fromLatin1(service), server.baseUrl(), large);
            const auto smallPeak = peakInChild(QString::fromLatin1(service), server.baseUrl(), small);
            // One failed upload ends the whole benchmark, and a service still to come is not
            // tried.
            if (!largePeak || !smallPeak)
                return 1;
            largePeaks.push_back(double(*largePeak));
            smallPeaks.push_back(double(*smallPeak));
            std::printf("%s round %d: peak %lld kB (%lld MB) / %lld kB (%lld MB)\n", service, round + 1, *largePeak,
                        megabytes, *smallPeak, megabytes / 10);
        }
        // Medians of 90,000 kB and 60,000 kB print 1.500.
        std::printf("%s upload memory ratio: %.3f\n", service, bench_support::median(largePeaks) / bench_support::median(smallPeaks));
    }
    return 0;
}
