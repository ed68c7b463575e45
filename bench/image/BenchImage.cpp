// Times the image utilities on frames of a time-lapse against command-line tools
// doing the same job on the same files in the same run, and prints how they compare:
//   thumbnails at 150 px: MorvikImageUtils::resizeCGImageToSize against one
//     `vipsthumbnail -s 150` call over all frames (the `ffmpeg` command scaling to
//     150 px when vipsthumbnail is not installed), on the frames as the capture writes
//     them and again on baseline files without restart markers (from Qt's writer);
//   effects 2 to 6 at full size: createCGImage plus filterCPUImage against one
//     `ffmpeg` call decoding the frames through the closest filter graph.
//   still encoding: the camera layer's still encoder against TurboJPEG with the
//     camera layer's former settings, on the same pictures.
// Each side runs over all frames one after another, `rounds` times; the best round
// counts.
//   bench_image [--frames N] [--rounds N] [--dir FOLDER]
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <functional>
#include <limits>

#include "StillEncoding.h"
#include "SyntheticFrames.h"
#include "platform/camera/StillImageOutput.h"
#include "util/MorvikImageUtils.h"

namespace {

struct Options {
    int frames = 200;
    int rounds = 3;
    QString dir = QDir::tempPath();
};

Options parse(const QStringList& args)
{
    Options options;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QLatin1String("--frames"))
            options.frames = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--rounds"))
            options.rounds = std::max(1, args[i + 1].toInt());
        else if (args[i] == QLatin1String("--dir"))
            options.dir = args[i + 1];
    }
    return options;
}

// Seconds of the best of `rounds` runs of `job`; negative when a run fails.
double bestOf(int rounds, const std::function<bool()>& job)
{
    double best = std::numeric_limits<double>::max();
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        if (!job())
            return -1;
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

bool runTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(program, arguments);
    if (!process.waitForFinished(-1) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        std::fprintf(stderr, "%s failed: %s\n", qPrintable(program), qPrintable(process.errorString()));
        return false;
    }
    return true;
}

QStringList ffmpegArguments(const QString& folder, const QString& graph)
{
    return {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-nostdin"),
            QStringLiteral("-start_number"), QStringLiteral("1"), QStringLiteral("-i"),
            QDir(folder).filePath(QStringLiteral("Image%d.jpg")), QStringLiteral("-vf"), graph,
            QStringLiteral("-f"), QStringLiteral("null"), QStringLiteral("-")};
}

void report(const char* label, const QString& peer, double ours, double theirs, int frames)
{
    std::printf("%s: ours %.2f ms/frame, %s %.2f ms/frame\n", label, ours * 1e3 / frames, qPrintable(peer),
                theirs * 1e3 / frames);
}

bool benchThumbnails(const Options& options, const QStringList& paths, const QString& folder, const char* kind)
{
    const double ours = bestOf(options.rounds, [&] {
        for (const QString& path : paths) {
            if (MorvikImageUtils::resizeCGImageToSize(path, 150).isNull())
                return false;
        }
        return true;
    });

    const QString vips = QStandardPaths::findExecutable(QStringLiteral("vipsthumbnail"));
    QTemporaryDir out(QDir(folder).filePath(QStringLiteral("thumbs-XXXXXX")));
    const QString peer = vips.isEmpty() ? QStringLiteral("ffmpeg scale (vipsthumbnail not installed)")
                                        : QStringLiteral("vipsthumbnail");
    const double theirs = bestOf(options.rounds, [&] {
        if (vips.isEmpty())
            return runTool(QStringLiteral("ffmpeg"),
                           ffmpegArguments(folder, QStringLiteral("scale=150:150:force_original_aspect_ratio=decrease")));
        return runTool(vips, QStringList{QStringLiteral("-s"), QStringLiteral("150"), QStringLiteral("-o"),
                                         QDir(out.path()).filePath(QStringLiteral("tn_%s.jpg"))} +
                                 paths);
    });
    if (ours < 0 || theirs < 0)
        return false;
    const QByteArray label = QStringLiteral("thumbnail%1").arg(QLatin1String(kind)).toUtf8();
    report(label.constData(), peer, ours, theirs, options.frames);
    std::printf("%s ratio: %.3f\n", label.constData(), ours / theirs);
    return true;
}

// Seconds of one run of `job`; negative when it fails.
double timeOnce(const std::function<bool()>& job)
{
    QElapsedTimer timer;
    timer.start();
    return job() ? double(timer.nsecsElapsed()) / 1e9 : -1;
}

// The two encoders take turns on each picture and each picture counts its best time
// for each, so a load that comes and goes during the run hits both sides alike.
bool benchStillEncoding(const Options& options)
{
    const std::vector<QImage> pictures = syntheticPictures(std::min(options.frames, 50));
    const TurboStillEncoder turbo;
    if (!turbo.isValid())
        return false;
    double ours = 0, theirs = 0;
    for (const QImage& picture : pictures) {
        double bestOurs = std::numeric_limits<double>::max(), bestTheirs = bestOurs;
        for (int round = 0; round < std::max(options.rounds, 5); ++round) {
            const double a = timeOnce([&] { return !platform::camera::StillImageOutput::encodeStill(picture).isEmpty(); });
            const double b = timeOnce([&] { return turbo.encode(picture); });
            if (a < 0 || b < 0)
                return false;
            bestOurs = std::min(bestOurs, a);
            bestTheirs = std::min(bestTheirs, b);
        }
        ours += bestOurs;
        theirs += bestTheirs;
    }
    report("still encode", QStringLiteral("TurboJPEG"), ours, theirs, int(pictures.size()));
    std::printf("still encode ratio: %.3f\n", ours / theirs);
    return true;
}

// The closest ffmpeg filter graph to each effect's chain. Sepia at intensity 0.65 is
// the classic matrix blended with the identity, written out as channel mixing.
QString ffmpegGraph(int effect)
{
    switch (effect) {
    case 2:
        return QStringLiteral("eq=saturation=2:contrast=1.2");
    case 3:
        return QStringLiteral("hue=s=0,eq=contrast=1.25");
    case 4:
        return QStringLiteral("colorchannelmixer=0.60545:0.49985:0.12285:0:0.22685:0.7959:0.1092:0:"
                              "0.1768:0.3471:0.43515,eq=contrast=1.35,vignette");
    case 5:
        return QStringLiteral("edgedetect");
    default:
        return QStringLiteral("gblur=sigma=4,eq=saturation=2");
    }
}

bool benchEffect(const Options& options, const QStringList& paths, const QString& folder, int effect)
{
    const double ours = bestOf(options.rounds, [&] {
        for (const QString& path : paths) {
            QImage frame = MorvikImageUtils::createCGImage(path);
            frame = MorvikImageUtils::filterCPUImage(frame, effect, true);
            if (frame.isNull())
                return false;
        }
        return true;
    });
    const double theirs =
        bestOf(options.rounds, [&] { return runTool(QStringLiteral("ffmpeg"), ffmpegArguments(folder, ffmpegGraph(effect))); });
    if (ours < 0 || theirs < 0)
        return false;
    const QByteArray label = QStringLiteral("effect %1").arg(effect).toUtf8();
    report(label.constData(), QStringLiteral("ffmpeg"), ours, theirs, options.frames);
    std::printf("effect %d ratio: %.3f\n", effect, ours / theirs);
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const Options options = parse(app.arguments());
    QTemporaryDir folder(QDir(options.dir).filePath(QStringLiteral("bench-image-XXXXXX")));
    if (!folder.isValid()) {
        std::fprintf(stderr, "cannot make a folder in %s\n", qPrintable(options.dir));
        return 1;
    }
    const QString baselineFolder = QDir(folder.path()).filePath(QStringLiteral("baseline"));
    const QStringList paths = writeSyntheticFrames(folder.path(), options.frames, FrameWriter::capture);
    const QStringList baselinePaths = QDir().mkpath(baselineFolder)
                                          ? writeSyntheticFrames(baselineFolder, options.frames, FrameWriter::elsewhere)
                                          : QStringList();
    if (paths.isEmpty() || baselinePaths.isEmpty()) {
        std::fprintf(stderr, "cannot write the frames in %s\n", qPrintable(folder.path()));
        return 1;
    }
    std::printf("%d frames of 1920 x 1080, best of %d rounds\n", options.frames, options.rounds);
    std::fflush(stdout);
    bool ok = benchThumbnails(options, paths, folder.path(), "");
    std::fflush(stdout);
    ok = benchThumbnails(options, baselinePaths, baselineFolder, " (baseline)") && ok;
    std::fflush(stdout);
    ok = benchStillEncoding(options) && ok;
    for (int effect = 2; effect <= 6; ++effect) {
        std::fflush(stdout);
        ok = benchEffect(options, paths, folder.path(), effect) && ok;
    }
    return ok ? 0 : 1;
}
