// Renders 300 frames of 1920x1080 JPEG at 25 frames per second through the render
// thread and prints how close it comes to what its pauses and its encoder alone cost:
//   bench_render [--frames N] [--dir FOLDER]
// Every render runs in a child process of its own (so its peak memory is its own),
// inside a private home under FOLDER (default: a temporary folder).
//   render floor ratio: R     wall time / (0.05 s x appended frames), effect 1 then 4
//   render pipeline ratio: R  without the pauses, against the ffmpeg command line
//   render memory ratio: R    peak resident memory, 300 frames against 100
#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <optional>

#include "RenderRun.h"
#include "TimeLapseFrames.h"

namespace {

const QSize kFrameSize(1920, 1080);

// In a child: one render, reported on standard output as "result seconds appended peakKb".
int runChild(const QStringList& arguments)
{
    RenderRun run;
    run.frames = arguments.value(0).toInt();
    run.effect = arguments.value(1).toInt();
    run.pauses = arguments.value(2) == QLatin1String("1");
    run.ending = arguments.value(3) == QLatin1String("1");
    if (!RenderRun::storeProject(run.frames))
        return 1;
    const RenderRun::Result result = run.run();
    if (!result.succeeded)
        return 1;
    std::printf("result %.4f %d %lld\n", result.seconds, result.appendedFrames, result.peakResidentKb);
    return 0;
}

// The child's log goes to "render-<frames>-<effect>.log" in the bench home.
std::optional<RenderRun::Result> renderInChild(const RenderRun& run)
{
    QProcess child;
    const QString logFile = QDir(qEnvironmentVariable("HOME"))
                                .filePath(QStringLiteral("render-%1-%2.log").arg(run.frames).arg(run.effect));
    child.setStandardErrorFile(logFile);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), QString::number(run.frames), QString::number(run.effect),
                 run.pauses ? QStringLiteral("1") : QStringLiteral("0"),
                 run.ending ? QStringLiteral("1") : QStringLiteral("0")});
    if (!child.waitForFinished(-1) || child.exitCode() != 0) {
        std::fprintf(stderr, "bench_render: the render failed; see %s\n", qPrintable(logFile));
        return std::nullopt;
    }
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 4 && fields[0] == "result")
            return RenderRun::Result{true, fields[1].toDouble(), fields[2].toInt(), fields[3].toLongLong()};
    }
    return std::nullopt;
}

// The command-line encoder on the same frames, with the index moved to the start too.
std::optional<double> ffmpegSeconds(const QString& folder, const QString& output)
{
    QProcess ffmpeg;
    ffmpeg.setWorkingDirectory(folder);
    ffmpeg.setProcessChannelMode(QProcess::MergedChannels);
    QElapsedTimer timer;
    timer.start();
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-y"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-framerate"), QString::number(RenderRun::frameRate), QStringLiteral("-i"),
                  QStringLiteral("Image%d.jpg"), QStringLiteral("-c:v"), QStringLiteral("libx264"),
                  QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), QStringLiteral("-movflags"),
                  QStringLiteral("+faststart"), output});
    if (!ffmpeg.waitForFinished(-1) || ffmpeg.exitCode() != 0) {
        std::fprintf(stderr, "bench_render: ffmpeg failed: %s\n", ffmpeg.readAll().constData());
        return std::nullopt;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

int fail(const char* what)
{
    std::fprintf(stderr, "bench_render: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    const bool child = argc > 1 && qstrcmp(argv[1], "--child") == 0;
    std::optional<QTemporaryDir> temporary;
    QString home;
    int frames = 300;
    for (int i = 1; !child && i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--frames") == 0)
            frames = qMax(1, QString::fromLocal8Bit(argv[i + 1]).toInt());
        else if (qstrcmp(argv[i], "--dir") == 0)
            home = QDir(QString::fromLocal8Bit(argv[i + 1])).filePath(QStringLiteral("bench-render-home"));
    }
    if (!child) {
        if (home.isEmpty()) {
            temporary.emplace(QDir::temp().filePath(QStringLiteral("bench-render-XXXXXX")));
            home = temporary->path();
        }
        QDir(home).removeRecursively();
        bench_support::pointHomeAt(home);
    }
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));
    if (child)
        return runChild(app.arguments().mid(2));

    std::printf("writing %d frames of %dx%d ...\n", frames, kFrameSize.width(), kFrameSize.height());
    if (!writeTimeLapseFrames(RenderRun::projectFolder(), frames, kFrameSize))
        return fail("cannot write the frames");

    std::optional<RenderRun::Result> plain;
    for (int effect : {1, 4}) {
        RenderRun run;
        run.frames = frames;
        run.effect = effect;
        const std::optional<RenderRun::Result> result = renderInChild(run);
        if (!result)
            return fail("a render failed");
        const double floor = 0.05 * result->appendedFrames;
        std::printf("effect %d: %d frames appended in %.2f s; the pauses alone take %.2f s\n", effect,
                    result->appendedFrames, result->seconds, floor);
        std::printf("render floor ratio: %.3f\n", result->seconds / floor);
        std::fflush(stdout);
        if (effect == 1)
            plain = result;
    }

    RenderRun pipeline;
    pipeline.frames = frames;
    pipeline.pauses = false;
    pipeline.ending = false;  // the same frames as ffmpeg encodes
    const std::optional<RenderRun::Result> ours = renderInChild(pipeline);
    const std::optional<double> theirs =
        ffmpegSeconds(RenderRun::projectFolder(), QDir(home).filePath(QStringLiteral("ffmpeg.mp4")));
    if (!ours || !theirs)
        return fail("the pipeline comparison failed");
    std::printf("%d frames without pauses: ours %.2f s, ffmpeg %.2f s\n", frames, ours->seconds, *theirs);
    std::printf("render pipeline ratio: %.3f\n", ours->seconds / *theirs);
    std::fflush(stdout);

    RenderRun fewer;
    fewer.frames = qMin(100, frames);
    const std::optional<RenderRun::Result> small = renderInChild(fewer);
    if (!small)
        return fail("the memory run failed");
    std::printf("peak resident memory: %d frames %.1f MB, %d frames %.1f MB\n", fewer.frames,
                small->peakResidentKb / 1024.0, frames, plain->peakResidentKb / 1024.0);
    std::printf("render memory ratio: %.3f\n", double(plain->peakResidentKb) / double(small->peakResidentKb));
    return 0;
}
