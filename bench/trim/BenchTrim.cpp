// The trim tab's thumbnail strip and the info tab's folder walk on a 5,000-frame
// project of 2592x1936 frames (written through the camera layer's still encoder; the
// project links a few distinct frames under every name), in an offscreen window:
//   bench_trim [--dir FOLDER] [--rounds N]
// It prints
//   strip ratio: R         from choosing the trim tab until every strip picture is shown,
//                          against `vipsthumbnail -s 150` of the frames the strip shows
//                          (target 0.25 or less)
//   folder size ratio: R   the info tab's folder walk against `du -sb` of the folder
//                          (target 1.0 or less)
// Each figure is the median of the rounds, ours and the peer's measured in turn.
#include "BenchSupport.h"
#include "CameraLikeFrames.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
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
#include "project/MorvikInfoTexts.h"
#include "project/MorvikLayerView.h"
#include "project/MorvikProjectViewController.h"
#include "project/MorvikTrimViewController.h"
#include "util/MorvikImageUtils.h"

namespace {

constexpr int kFrames = 5000;
// The number of frames really encoded; the other names are hard links to them, which spares
// encoding and storing 5000 full-size pictures.
constexpr int kDistinct = 8;
constexpr QSize kFullSensor{2592, 1936};
const QString kName = QStringLiteral("trim");

int fail(const char* why)
{
    std::fprintf(stderr, "bench_trim: %s\n", why);
    return 1;
}

QString projectFolder()
{
    // No separator is put before "Projects/", so the library path has to end in a slash.
    return AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Projects/") + kName;
}

// Writes Image1.jpg to Image8.jpg as real files and then links the remaining names to them in
// turn. A link fails if its name already exists, so the folder must be fresh.
bool writeProject()
{
    const QString folder = projectFolder();
    if (!writeCameraLikeFrames(folder, kDistinct, kFullSensor))
        return false;
    for (int i = kDistinct + 1; i <= kFrames; ++i) {
        // Cycles through the distinct frames: Image9 links to (9 - 1) % 8 + 1 = Image1, and
        // Image5000 to 4999 % 8 + 1 = Image8.
        const QString source = QDir(folder).filePath(QStringLiteral("Image%1.jpg").arg((i - 1) % kDistinct + 1));
        const QString target = QDir(folder).filePath(QStringLiteral("Image%1.jpg").arg(i));
        if (::link(QFile::encodeName(source).constData(), QFile::encodeName(target).constData()) != 0)
            return false;
    }
    return true;
}

// Adds the project and its 5000 frame records in one save, and returns null if that save fails.
// File names and folder must match what writeProject() wrote, because the strip finds its pictures
// through these records.
ProjectRecord* storeProject()
{
    platform::store::ManagedObjectContext& context = *ProjectStore::shared().managedObjectContext();
    auto* project = ProjectRecord::insertNew(context);
    project->setTitle(kName);
    project->setDirectory(QStringLiteral("Projects/") + kName);
    project->setResolution(QStringLiteral("fullsensor"));
    const QDateTime start = QDateTime::currentDateTime();
    for (int i = 1; i <= kFrames; ++i) {
        auto* frame = FrameRecord::insertNew(context);
        frame->setFilename(QStringLiteral("Image%1.jpg").arg(i));
        frame->setFilepath(QStringLiteral("Projects/%1/Image%2.jpg").arg(kName).arg(i));
        // One second apart, so the time stamps rise in the same order as the file numbers.
        frame->setTimestamp(start.addSecs(i));
        frame->setProject(project);
    }
    project->setTimestamp(start);
    return context.save() ? project : nullptr;
}

// Seconds from choosing the trim tab until every picture of its strip is shown.
std::optional<double> timeStrip(MorvikProjectViewController* screen, QStringList* shownFiles)
{
    const QList<QAbstractButton*> tabs = screen->tabButtons();
    // Going to the info tab first makes the next click a real change of tab. Its events are
    // handled before the clock starts, so leaving the old strip isn't counted.
    tabs.at(MorvikProjectViewController::InfoTab)->click();
    QCoreApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    tabs.at(MorvikProjectViewController::TrimTab)->click();
    // The controller is looked up after each click instead of being kept from an earlier round; if
    // something else is in place, the round fails.
    auto* trim = qobject_cast<MorvikTrimViewController*>(screen->contentController());
    if (!trim)
        return std::nullopt;
    const QList<MorvikLayerView*> thumbs = trim->thumbViews();
    // The strip counts as shown once no thumbnail has null contents. An empty strip would pass at
    // once.
    const auto shown = [&thumbs] {
        return std::all_of(thumbs.begin(), thumbs.end(), [](const MorvikLayerView* t) { return !t->contents().isNull(); });
    };
    // Events have to be processed here for the window to go on working while the pictures are
    // awaited. The limit of 60 s turns a picture that never comes into a failure instead of an
    // endless loop.
    while (!shown()) {
        if (timer.elapsed() > 60000)
            return std::nullopt;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    if (shownFiles) {
        // The frames the strip shows, picked as the tab picks them.
        shownFiles->clear();
        for (int i = 0; i < thumbs.size(); ++i) {
            // Spreads the thumbnails evenly from first to last frame. With 10 of them, number 1
            // gives 1 / 9 * 4999 = 555.4, cut to 555, so Image556.jpg; number 9 gives 4999, so
            // Image5000.jpg.
            const int index = int(float(i) / float(thumbs.size() - 1) * float(kFrames - 1));
            shownFiles->append(QDir(projectFolder()).filePath(QStringLiteral("Image%1.jpg").arg(index + 1)));
        }
    }
    return seconds;
}

// Gives the seconds from starting the command to its end, or nothing if it can't start, crashes,
// returns a nonzero code or takes over two minutes. Its error output is passed through, so the
// tool's own message can be read.
std::optional<double> timeCommand(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    QElapsedTimer timer;
    timer.start();
    process.start(program, arguments);
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return std::nullopt;
    return double(timer.nsecsElapsed()) / 1e9;
}

}  // namespace

int main(int argc, char** argv)
{
    QString base = QDir::tempPath();
    int rounds = 7;
    // Options are read in pairs straight from argv, as --dir is needed before the application
    // object exists. A last word without a partner is ignored.
    for (int i = 1; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--dir") == 0)
            base = QString::fromLocal8Bit(argv[i + 1]);
        else if (qstrcmp(argv[i], "--rounds") == 0)
            rounds = std::max(1, QByteArray(argv[i + 1]).toInt());
    }
    QTemporaryDir home(QDir(base).filePath(QStringLiteral("bench-trim-XXXXXX")));
    if (!home.isValid())
        return fail("cannot make the private home");
    // Has to come before the QApplication and before any project path is asked for, so that frames
    // and records land in the temporary home.
    bench_support::pointHomeAt(home.path());
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));

    std::printf("writing %d frames of %dx%d (%d distinct) ...\n", kFrames, kFullSensor.width(), kFullSensor.height(),
                kDistinct);
    std::fflush(stdout);
    // The frames are written and their records saved before any clock starts, so neither cost is
    // part of a figure.
    if (!writeProject())
        return fail("cannot write the frames");
    ProjectRecord* project = storeProject();
    if (!project)
        return fail("cannot store the project");

    platform::Window window;
    // A plain controller serves as the root, so that the project screen can be pushed above it and
    // popped again at the end.
    platform::NavigationController navigation(new platform::ViewController);
    navigation.setNavigationBarHidden(true, false);
    window.setRootViewController(&navigation);
    window.resize(platform::Window::defaultSize);
    window.show();
    auto* screen = new MorvikProjectViewController;
    // The screen gets its project before it is pushed, so it has its data by the time it is shown.
    screen->setProjectData(project);
    navigation.pushViewController(screen, false);
    QCoreApplication::processEvents();

    const QString vips = QStringLiteral("vipsthumbnail");
    const QString outputs = QDir(home.path()).filePath(QStringLiteral("vips"));
    QDir().mkpath(outputs);
    // Filled by the warming pass only. The later rounds pass null and the peer keeps working on
    // this same list.
    QStringList shownFiles;
    // A first pass of each warms the page cache.
    if (!timeStrip(screen, &shownFiles))
        return fail("the strip was never shown");
    // One vipsthumbnail process handles all the frames, so its start-up is paid once a round. It
    // replaces %s with each input's base name, which keeps the outputs apart.
    const QStringList vipsArguments = QStringList{QStringLiteral("-s"), QStringLiteral("150"), QStringLiteral("-o"),
                                                  outputs + QStringLiteral("/%s.jpg")} + shownFiles;
    if (!timeCommand(vips, vipsArguments))
        return fail("vipsthumbnail failed (is libvips-tools installed?)");
    QList<double> ours;
    QList<double> peers;
    for (int round = 0; round < rounds; ++round) {
        // Both are measured before either is checked, and a round is recorded only when both
        // succeeded, so the two lists stay the same length.
        const std::optional<double> strip = timeStrip(screen, nullptr);
        const std::optional<double> peer = timeCommand(vips, vipsArguments);
        if (!strip || !peer)
            return fail("a strip round failed");
        ours.append(*strip);
        peers.append(*peer);
    }
    std::printf("strip of %lld pictures: %.2f ms; vipsthumbnail -s 150: %.2f ms\n",
                static_cast<long long>(shownFiles.size()), bench_support::median(ours) * 1000.0, bench_support::median(peers) * 1000.0);
    // What the decodes alone cost, one after the other as the strip makes them.
    QElapsedTimer decodes;
    decodes.start();
    // A single pass with the results dropped. It shows how much of the strip's time is decoding
    // and takes no part in the ratio.
    for (const QString& file : std::as_const(shownFiles))
        MorvikImageUtils::resizeCGImageToSize(file, MorvikTrimViewController::thumbPixels);
    std::printf("  of which decoding the %lld pictures: %.2f ms\n", static_cast<long long>(shownFiles.size()),
                double(decodes.nsecsElapsed()) / 1e6);
    // Ours over the peer's: 5 ms against 20 ms would give 0.250, just within the target.
    std::printf("strip ratio: %.3f\n", bench_support::median(ours) / bench_support::median(peers));
    std::fflush(stdout);

    const QString folder = projectFolder();
    // The lists are used again, so the strip's times must go first or they would be mixed into the
    // folder medians.
    ours.clear();
    peers.clear();
    std::uint64_t bytes = 0;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        // Each round replaces the size, so the one printed below is from the last walk.
        bytes = MorvikInfoTexts::folderSize(folder);
        // Read before du is started, so the walk's figure holds none of the peer's time.
        ours.append(double(timer.nsecsElapsed()) / 1e9);
        const std::optional<double> peer = timeCommand(QStringLiteral("du"), {QStringLiteral("-sb"), folder});
        if (!peer)
            return fail("du failed");
        peers.append(*peer);
    }
    std::printf("folder walk: %.2f ms (%s); du -sb: %.2f ms\n", bench_support::median(ours) * 1000.0,
                qPrintable(MorvikInfoTexts::sizeText(bytes)), bench_support::median(peers) * 1000.0);
    std::printf("folder size ratio: %.3f\n", bench_support::median(ours) / bench_support::median(peers));
    // Takes the project screen off while the window, the navigation and the application still
    // exist; they are destroyed when main() returns.
    navigation.popToRootViewControllerAnimated(false);
    return 0;
}
