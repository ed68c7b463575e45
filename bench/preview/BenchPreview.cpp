// Plays projects in the project screen's preview on the real clock, in an offscreen
// window, each play in a child process of its own (so its peak memory is its own):
//   bench_preview [--dir FOLDER]
// The frames are written first through the camera layer's still encoder: 300 of
// 1920x1080 and 300 of 2592x1936 (the full sensor); the 900-frame project links the
// 1080p files three times over. It prints
//   preview period ratio: R   mean time between frames reaching the preview / 33 ms,
//                             for each size with effect 1 and effect 6 (target 1.05 or less)
//   preview memory ratio: R   peak resident memory playing 900 frames over 300 (target 1.1 or less)
#include "BenchSupport.h"
#include "CameraLikeFrames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <optional>
#include <unistd.h>

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"
#include "project/MorvikEffectsViewController.h"
#include "project/MorvikLayerView.h"
#include "project/MorvikProjectViewController.h"
#include "project/MorvikSequencePlayback.h"

namespace {

constexpr int kFrames = 300;
// Must not exceed what the links made in main provide; at three times kFrames each 1080p file is
// used exactly three times.
constexpr int kLongFrames = 900;
constexpr QSize kHd{1920, 1080};
constexpr QSize kFullSensor{2592, 1936};

// Travels from child to parent as one line of text, so the order of the fields must agree between
// the printf in runChild and the parsing in playInChild. The period is in seconds and stays 0 when
// fewer than two frames arrived.
struct Result {
    double meanPeriod = 0.0;
    int shown = 0;
    qint64 peakKb = 0;
};

// Ends in a slash, so callers append a project name directly.
QString projectsFolder()
{
    return AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Projects/");
}

// Stores records only; the JPEG files must already lie in the project's folder. Numbering starts
// at 1 like the written files, so frame 7 of "hd" points to Projects/hd/Image7.jpg. Returns null
// when the save fails.
ProjectRecord* storeProject(const QString& name, int frames)
{
    platform::store::ManagedObjectContext& context = *ProjectStore::shared().managedObjectContext();
    auto* project = ProjectRecord::insertNew(context);
    project->setTitle(name);
    project->setDirectory(QStringLiteral("Projects/") + name);
    project->setResolution(QStringLiteral("1080p"));
    project->setTimestamp(QDateTime::currentDateTime());
    for (int i = 1; i <= frames; ++i) {
        auto* frame = FrameRecord::insertNew(context);
        frame->setFilename(QStringLiteral("Image%1.jpg").arg(i));
        frame->setFilepath(QStringLiteral("Projects/%1/Image%2.jpg").arg(name).arg(i));
        frame->setTimestamp(QDateTime::currentDateTime());
        frame->setProject(project);
    }
    return context.save() ? project : nullptr;
}

// In a child: plays the project once from its first frame to its end.
int runChild(const QStringList& arguments)
{
    // The order is that of the argument list in playInChild, after the program name and --child
    // have been cut off.
    const QString name = arguments.value(0);
    const int frames = arguments.value(1).toInt();
    const int effect = arguments.value(2).toInt();
    ProjectRecord* project = storeProject(name, frames);
    if (!project)
        return 1;

    platform::Window window;
    platform::NavigationController navigation(new platform::ViewController);
    navigation.setNavigationBarHidden(true, false);
    window.setRootViewController(&navigation);
    window.resize(platform::Window::defaultSize);
    window.show();
    auto* screen = new MorvikProjectViewController;
    screen->setProjectData(project);
    navigation.pushViewController(screen, false);
    QElapsedTimer timer;
    timer.start();
    // Keeps the opening of the screen out of the measured play. After 10 seconds the play is
    // started even if no frame has been drawn.
    while (!screen->isFrameDrawn() && timer.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    MorvikEffectsViewController::setRenderEffect(effect);

    QList<qint64> arrivals;
    // Connected only now, so changes made while the screen opened are not counted. The timer has
    // been running since then, which does no harm because only differences between arrivals are
    // used.
    QObject::connect(screen->previewImage(), &MorvikLayerView::contentsChanged, screen,
                     [&] { arrivals.append(timer.nsecsElapsed()); });
    screen->startImageSequence(screen->controlButton(MorvikProjectViewController::PlayPause));
    QEventLoop loop;
    QTimer poll;
    // The end of the play is found by polling every 5 ms. The delay this adds does not reach the
    // result, which is taken from the arrivals. If the play never starts, the first tick ends the
    // loop and the parent sees too few frames.
    QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
        if (!screen->isSequencePlaying())
            loop.quit();
    });
    poll.start(5);
    loop.exec();

    Result result;
    result.shown = int(arrivals.size());
    // There is one gap fewer than there are arrivals: 300 frames spread over 9.867 s have 299 gaps
    // of 33 ms.
    if (arrivals.size() > 1)
        result.meanPeriod = double(arrivals.last() - arrivals.first()) / 1e9 / double(arrivals.size() - 1);
    result.peakKb = bench_support::peakResidentKb();
    std::printf("result %.6f %d %lld\n", result.meanPeriod, result.shown, static_cast<long long>(result.peakKb));
    return 0;
}

// Runs this same executable in child mode and reads its result line. Empty when the child cannot
// be started, exits with an error or prints no such line.
std::optional<Result> playInChild(const QString& name, int frames, int effect)
{
    QProcess child;
    // The app's log of the play, one line or two a frame, goes to a file of the home.
    child.setStandardErrorFile(projectsFolder() + QStringLiteral("../preview-%1-%2.log").arg(name).arg(effect));
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--child"), name, QString::number(frames), QString::number(effect)});
    // Waits without a time limit, since a play runs on the real clock and its length grows with
    // the frame count.
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return std::nullopt;
    // Other output of the child is skipped: only a line of four fields that starts with "result"
    // counts.
    for (const QByteArray& line : child.readAllStandardOutput().split('\n')) {
        const QList<QByteArray> fields = line.split(' ');
        if (fields.size() == 4 && fields[0] == "result")
            return Result{fields[1].toDouble(), fields[2].toInt(), fields[3].toLongLong()};
    }
    return std::nullopt;
}

// A missing file adds 0, as QFileInfo reports that size for it.
qint64 folderBytes(const QString& folder, int frames)
{
    qint64 total = 0;
    for (int i = 1; i <= frames; ++i)
        total += QFileInfo(QDir(folder).filePath(QStringLiteral("Image%1.jpg").arg(i))).size();
    return total;
}

int fail(const char* what)
{
    std::fprintf(stderr, "bench_preview: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    // Decided from the raw arguments because the home must be settled before QApplication exists.
    // A child skips that setup; otherwise it would delete the frames it is about to play.
    const bool child = argc > 1 && qstrcmp(argv[1], "--child") == 0;
    std::optional<QTemporaryDir> temporary;
    QString home;
    // Options are read in pairs, so a last option without a value is ignored.
    for (int i = 1; !child && i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--dir") == 0)
            home = QDir(QString::fromLocal8Bit(argv[i + 1])).filePath(QStringLiteral("bench-preview-home"));
    }
    if (!child) {
        if (home.isEmpty()) {
            // Held in an optional of main's scope: the folder is made only when no --dir was
            // given, and it lasts until all plays are over.
            temporary.emplace(QDir::temp().filePath(QStringLiteral("bench-preview-XXXXXX")));
            home = temporary->path();
        }
        // Clears what an earlier run left, since link() below fails on a name that already exists.
        // With --dir only the bench-preview-home folder inside it is removed, not the given folder
        // itself.
        QDir(home).removeRecursively();
        bench_support::pointHomeAt(home);
    }
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));
    if (child)
        return runChild(app.arguments().mid(2));

    // The names serve as folder names and as project names for the child, and the links below read
    // from "hd" by name.
    const struct {
        const char* name;
        QSize size;
    } sizes[] = {{"hd", kHd}, {"fullsensor", kFullSensor}};
    for (const auto& size : sizes) {
        const QString folder = projectsFolder() + QLatin1String(size.name);
        std::printf("writing %d frames of %dx%d ...\n", kFrames, size.size.width(), size.size.height());
        std::fflush(stdout);
        // Both sizes are written before the first play, so encoding does not compete with a timed
        // playback.
        if (!writeCameraLikeFrames(folder, kFrames, size.size))
            return fail("cannot write the frames");
        std::printf("  %.2f MB a frame on average\n", double(folderBytes(folder, kFrames)) / kFrames / 1e6);
    }
    // The long project: the 1080p files three times over, under names of their own.
    const QString longFolder = projectsFolder() + QStringLiteral("long");
    QDir().mkpath(longFolder);
    for (int i = 1; i <= kLongFrames; ++i) {
        // Maps 1 to 300 onto themselves, 301 back to 1 and 900 to 300.
        const QString source = projectsFolder() + QStringLiteral("hd/Image%1.jpg").arg((i - 1) % kFrames + 1);
        const QString target = QDir(longFolder).filePath(QStringLiteral("Image%1.jpg").arg(i));
        // Hard links give each frame a path of its own without a second copy of the data. They
        // need source and target on one file system, which the shared Projects folder provides.
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
            return fail("cannot link the long project's frames");
    }

    // In seconds, to match meanPeriod: with a pace of 33 ms, frames 34.65 ms apart print a ratio
    // of 1.050.
    const double pace = MorvikSequencePlayback::paceMilliseconds(MorvikSequencePlayback::previewFrameRate) / 1000.0;
    std::optional<Result> hdPlain;
    for (const auto& size : sizes) {
        for (int effect : {1, 6}) {
            const std::optional<Result> result = playInChild(QLatin1String(size.name), kFrames, effect);
            // With fewer than two frames the period is 0, and the ratio would pass for a perfect
            // one.
            if (!result || result->shown < 2)
                return fail("a playback failed");
            std::printf("%dx%d, effect %d: %d frames shown, %.2f ms apart\n", size.size.width(), size.size.height(),
                        effect, result->shown, result->meanPeriod * 1000.0);
            std::printf("preview period ratio: %.3f\n", result->meanPeriod / pace);
            std::fflush(stdout);
            // The baseline for memory: the same files and the same effect as the long run, so the
            // two differ only in the number of frames.
            if (size.size == kHd && effect == 1)
                hdPlain = result;
        }
    }
    const std::optional<Result> longRun = playInChild(QStringLiteral("long"), kLongFrames, 1);
    if (!longRun || !hdPlain)
        return fail("the long playback failed");
    std::printf("peak resident memory playing %d frames: %lld kB\n", kFrames, static_cast<long long>(hdPlain->peakKb));
    std::printf("peak resident memory playing %d frames: %lld kB\n", kLongFrames,
                static_cast<long long>(longRun->peakKb));
    std::printf("preview memory ratio: %.3f\n", double(longRun->peakKb) / double(hdPlain->peakKb));
    return 0;
}
