// Uploads a 500 MB movie to a gallery server on loopback through the gallery upload
// and through curl, in the same run, to the same server:
//   bench_upload [--mb N] [--rounds N] [--dir FOLDER]
// Each upload of ours runs in a child process of its own, so its peak memory is its own.
//   upload ratio: R         our upload time over `curl -F Filedata=@movie` (medians)
//   upload memory ratio: R  our peak resident memory uploading N MB over N/10 MB
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <optional>
#include <random>

#include "BenchSupport.h"
#include "SinkServer.h"
#include "online/MorvikUploadRequest.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"

namespace {

// One child's measurements, as uploadInChild parses them from the child's standard output.
struct Run {
    double seconds = 0;
    qint64 peakKb = 0;
};

// In a child: one upload, reported as "result seconds peakKb".
int runChild(const QString& server, const QString& movie)
{
    platform::net::Reachability reachable(true);
    platform::net::HttpClient client{QUrl(server), &reachable};
    client.setTimeout(600);
    MorvikUploadRequest request(client, {12, QStringLiteral("Bench"), QStringLiteral("A benchmark"), {}, movie});
    QElapsedTimer timer;
    int status = 1;
    // Only the exact answer "42" counts as success. SinkServer sends it after the whole body has
    // arrived, so an upload cut short cannot pass for a fast one.
    request.onAnswer([&](const QString& text) {
        status = text == QLatin1String("42") ? 0 : 1;
        QCoreApplication::exit(status);
    });
    // The message goes to standard error, which the parent forwards, because standard output is
    // reserved for the result line.
    request.onFailure([&](const QString& description, int) {
        std::fprintf(stderr, "bench_upload: the upload failed: %s\n", qPrintable(description));
        QCoreApplication::exit(1);
    });
    // Started only once the client and the request are built, so process start-up and set-up stay
    // out of the measured time.
    timer.start();
    request.start();
    if (QCoreApplication::exec() != 0)
        return 1;
    // Three fields parted by single spaces, which uploadInChild depends on. A change to this
    // format has to be made in both places.
    std::printf("result %.4f %lld\n", timer.nsecsElapsed() / 1e9, bench_support::peakResidentKb());
    return 0;
}

// Starts this same program again with "--child" and reads its result line. Empty when the child
// does not start, exits with a code other than 0, or prints no such line.
std::optional<Run> uploadInChild(const QString& server, const QString& movie)
{
    QProcess child;
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--child"), server, movie});
    // Waits without a time limit and blocks this thread. The upload still proceeds because
    // SinkServer answers on a thread of its own.
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return std::nullopt;
    // For example "result 0.8123 65432" gives 0.8123 s and 65432 kB. The newline at the end leaves
    // an empty last piece, which has one field and is passed over.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 3 && fields[0] == "result")
            return Run{fields[1].toDouble(), fields[2].toLongLong()};
    }
    return std::nullopt;
}

// curl's own time for the transfer, start-up left out as it is for ours.
std::optional<double> curlSeconds(const QString& server, const QString& movie)
{
    QProcess curl;
    // The server's answer goes to /dev/null and -w prints the total time after the transfer, so
    // standard output holds nothing but the number.
    curl.start(QStringLiteral("curl"), {QStringLiteral("-s"), QStringLiteral("-o"), QStringLiteral("/dev/null"),
                                        QStringLiteral("-w"), QStringLiteral("%{time_total}"), QStringLiteral("-F"),
                                        QStringLiteral("Filedata=@") + movie, server});
    if (!curl.waitForFinished(-1) || curl.exitCode() != 0) {
        std::fprintf(stderr, "bench_upload: curl failed: %s\n", curl.readAllStandardError().constData());
        return std::nullopt;
    }
    bool ok = false;
    const double seconds = curl.readAllStandardOutput().trimmed().toDouble(&ok);
    return ok ? std::optional<double>(seconds) : std::nullopt;
}

// Bytes that do not compress, as a movie's do not.
bool writeMovie(const QString& path, qint64 megabytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // Seeded with the size, so a given size yields the same bytes in every run.
    std::mt19937_64 random(megabytes);
    // One chunk of 1,048,576 bytes is refilled for each megabyte, so 500 makes a file of
    // 524,288,000 bytes while the writer holds a single chunk.
    QByteArray chunk(1 << 20, Qt::Uninitialized);
    for (qint64 i = 0; i < megabytes; ++i) {
        auto* words = reinterpret_cast<quint64*>(chunk.data());
        // Fills the chunk eight bytes at a time, in 131,072 steps.
        for (qsizetype w = 0; w < chunk.size() / 8; ++w)
            words[w] = random();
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
    // Has to come before the options and the server: a child that went past this point would start
    // a benchmark, and children, of its own.
    if (arguments.value(1) == QLatin1String("--child"))
        return runChild(arguments.value(2), arguments.value(3));

    qint64 megabytes = 500;
    int rounds = 3;
    QString folder = QDir::tempPath();
    // Options are read in pairs of name and value. A last name without a value is ignored, and so
    // is a pair with an unknown name.
    for (int i = 1; i + 1 < arguments.size(); i += 2) {
        if (arguments[i] == QLatin1String("--mb"))
            megabytes = arguments[i + 1].toLongLong();
        else if (arguments[i] == QLatin1String("--rounds"))
            rounds = std::max(1, arguments[i + 1].toInt());
        else if (arguments[i] == QLatin1String("--dir"))
            folder = arguments[i + 1];
    }
    QTemporaryDir scratch(QDir(folder).filePath(QStringLiteral("bench-upload-XXXXXX")));
    bench_support::pointHomeAt(scratch.filePath(QStringLiteral("home")));
    const QString large = scratch.filePath(QStringLiteral("movie.mp4"));
    const QString small = scratch.filePath(QStringLiteral("small.mp4"));
    // The division is between whole numbers: 500 gives a small movie of 50 MB, but 25 gives one of
    // 2 MB.
    if (!writeMovie(large, megabytes) || !writeMovie(small, megabytes / 10)) {
        std::fprintf(stderr, "bench_upload: cannot write the movies in %s\n", qPrintable(scratch.path()));
        return 1;
    }
    SinkServer sink;
    if (!sink.isListening()) {
        std::fprintf(stderr, "bench_upload: cannot listen on loopback\n");
        return 1;
    }
    const QString server = QStringLiteral("http://127.0.0.1:%1/upload/galleryUploadiOS.php").arg(sink.port());
    // Our client gets only the host, while curl needs the full address. SinkServer never looks at
    // the path, so it treats both uploads alike.
    const QString host = QStringLiteral("http://127.0.0.1:%1").arg(sink.port());

    std::vector<double> ours, peer, largePeaks, smallPeaks;
    // Ours and curl take turns within each round, so a machine that slows down during the run
    // weighs on both.
    for (int round = 0; round < rounds; ++round) {
        const std::optional<Run> upload = uploadInChild(host, large);
        const std::optional<double> curl = curlSeconds(server, large);
        const std::optional<Run> smallUpload = uploadInChild(host, small);
        if (!upload || !curl || !smallUpload)
            return 1;
        ours.push_back(upload->seconds);
        peer.push_back(*curl);
        largePeaks.push_back(double(upload->peakKb));
        smallPeaks.push_back(double(smallUpload->peakKb));
        std::printf("round %d: ours %.3f s, curl %.3f s, peak %lld kB (%lld MB) / %lld kB (%lld MB)\n", round + 1,
                    upload->seconds, *curl, upload->peakKb, megabytes, smallUpload->peakKb, megabytes / 10);
    }
    // Below 1 means ours is faster: medians of 0.9 s and 1.2 s print 0.750.
    std::printf("upload ratio: %.3f\n", bench_support::median(ours) / bench_support::median(peer));
    // Near 1 means the peak does not grow with the movie. An uploader that held the whole file in
    // memory would move well above that.
    std::printf("upload memory ratio: %.3f\n", bench_support::median(largePeaks) / bench_support::median(smallPeaks));
    return 0;
}
