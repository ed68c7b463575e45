// bench_gallery: the local gallery at two library sizes, each measure in a child
// process of its own with a private home and a real store filled by another child
// first (so that filling the store costs the measured one nothing). Prints
//   "gallery ratio: R": from opening the gallery to its first screenful of headers
//     drawn with their thumbnails, 2,000 projects over 200 (target 1.5 or less);
//   "gallery expand ratio: R": Expand then Collapse, from each press until the list
//     has settled, 2,000 projects with clips over 200 (target 1.5 or less);
//   "gallery memory ratio: R": peak resident memory after scrolling through 3,000
//     projects of 200 frames each, over 300 (target 1.2 or less).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <vector>

#include "BenchSupport.h"
#include "GallerySamples.h"
#include "app/ProjectStore.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikGalleryLocalProject.h"
#include "gallery/MorvikGalleryViewController.h"
#include "platform/net/AsyncImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace {

constexpr qint64 waitLimitMs = 120000;

platform::TableView* listTable()
{
    MorvikGalleryLocalController* list = MorvikGalleryViewController::localController();
    return list ? list->table() : nullptr;
}

// Every header in view has its widgets and its thumbnail.
bool screenDrawn()
{
    MorvikGalleryLocalController* list = MorvikGalleryViewController::localController();
    platform::TableView* table = listTable();
    if (!table || table->numberOfSections() == 0 || table->isAnimatingUpdate())
        return false;
    const int top = table->contentOffset().y();
    const int bottom = top + table->viewport()->height();
    for (int s = 0; s < table->numberOfSections(); ++s) {
        const QRect header = table->rectForHeader(s);
        if (header.bottom() < top)
            continue;
        if (header.top() >= bottom)
            break;
        MorvikGalleryLocalProject* shown = list->headerForSection(s);
        if (!shown || !shown->thumb() || shown->thumb()->image().isNull())
            return false;
    }
    return true;
}

bool waitForScreen(const QElapsedTimer& timer)
{
    while (!screenDrawn() && timer.elapsed() < waitLimitMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return screenDrawn();
}

// A child: the store of `projects` projects, each with one frame file, its thumbnail,
// `frames` frame records in all and, every `clipEvery` projects, one clip.
int populate(int projects, int frames, int clipEvery)
{
    platform::store::ManagedObjectContext& context = *ProjectStore::shared().managedObjectContext();
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    for (int i = 0; i < projects; ++i) {
        gallery_samples::Project sample;
        sample.title = QStringLiteral("Project %1").arg(i);
        sample.timestamp = start.addSecs(i);
        sample.frames = 1;
        if (i % clipEvery == 0)
            sample.clips = {{QStringLiteral("Clip %1.mp4").arg(i), 4.5f, 24, start.addSecs(i + 1), std::nullopt}};
        ProjectRecord* project = gallery_samples::addProject(context, sample);
        for (int f = 2; f <= frames; ++f) {
            FrameRecord* frame = FrameRecord::insertNew(context);
            frame->setFilename(QStringLiteral("Image%1.jpg").arg(f));
            frame->setFilepath(project->directory() + QStringLiteral("/Image%1.jpg").arg(f));
            frame->setTimestamp(sample.timestamp.addSecs(f));
            frame->setProject(project);
        }
    }
    return context.save() ? 0 : 1;
}

// A child: opens the gallery and prints one figure for `what`: "open" the seconds to
// the first screen, "expand" the seconds of Expand and Collapse, "scroll" the peak
// resident memory in kB after scrolling through the whole list.
int measureInChild(const QString& what)
{
    platform::Window window;
    window.resize(360, 640);
    platform::NavigationController navigation(new platform::ViewController);
    window.setRootViewController(&navigation);
    window.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    auto* gallery = new MorvikGalleryViewController;
    navigation.pushViewController(gallery, false);
    if (!waitForScreen(timer))
        return 1;
    window.repaint();
    double figure = double(timer.nsecsElapsed()) / 1e9;

    if (what == QLatin1String("expand")) {
        timer.restart();
        for (int press = 0; press < 2; ++press) {
            gallery->toggleListExpanded(nullptr);
            if (!waitForScreen(timer))
                return 1;
            window.repaint();
        }
        figure = double(timer.nsecsElapsed()) / 1e9;
    } else if (what == QLatin1String("scroll")) {
        platform::TableView* table = listTable();
        for (int y = 0; y < table->contentSize().height(); y += table->viewport()->height()) {
            table->setContentOffset(QPoint(0, y), false);
            if (!waitForScreen(timer))
                return 1;
            window.repaint();
        }
        figure = double(bench_support::peakResidentKb());
    }
    QTextStream(stdout) << figure << '\n';
    return 0;
}

bool runChild(const QString& self, const QString& home, const QStringList& arguments, double* figure)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BENCH_GALLERY_HOME"), home);
    child.setProcessEnvironment(environment);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(self, QStringList{QStringLiteral("--child")} + arguments);
    if (!child.waitForFinished(1800000) || child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        return false;
    if (figure)
        *figure = QString::fromUtf8(child.readAllStandardOutput()).trimmed().toDouble();
    return true;
}

struct Library {
    int projects;
    int frames;
    int clipEvery;
};

// The figure of `what` for each round on one library, filled once.
std::vector<double> measure(const QString& self, const QString& folder, const Library& library, const QString& what,
                            int rounds)
{
    QTemporaryDir home(QDir(folder).filePath(QStringLiteral("bench-gallery-XXXXXX")));
    if (!runChild(self, home.path(),
                  {QStringLiteral("populate"), QString::number(library.projects), QString::number(library.frames),
                   QString::number(library.clipEvery)},
                  nullptr))
        return {};
    std::vector<double> figures;
    for (int round = 0; round < rounds; ++round) {
        double figure = 0;
        if (!runChild(self, home.path(), {what}, &figure))
            return {};
        figures.push_back(figure);
    }
    return figures;
}

}  // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const bool child = argc > 2 && QByteArray(argv[1]) == "--child";
    if (child)
        bench_support::pointHomeAt(qEnvironmentVariable("BENCH_GALLERY_HOME"));
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));
    const QStringList arguments = QCoreApplication::arguments();
    if (child && arguments.at(2) == QLatin1String("populate") && arguments.size() == 6)
        return populate(arguments.at(3).toInt(), arguments.at(4).toInt(), arguments.at(5).toInt());
    if (child)
        return measureInChild(arguments.at(2));

    const auto option = [&](const char* name, const QString& fallback) {
        const qsizetype at = arguments.indexOf(QString::fromLatin1(name));
        return at >= 0 ? arguments.value(at + 1, fallback) : fallback;
    };
    const int rounds = std::max(1, option("--rounds", QStringLiteral("3")).toInt());
    const QString folder = option("--dir", QDir::tempPath());
    const QString self = arguments.at(0);
    QTextStream out(stdout);
    struct Pair {
        const char* label;
        const char* what;
        const char* unit;
        Library few;
        Library many;
    };
    const Pair pairs[] = {
        {"gallery ratio", "open", "s", {200, 1, 4}, {2000, 1, 4}},
        {"gallery expand ratio", "expand", "s", {200, 1, 1}, {2000, 1, 1}},
        {"gallery memory ratio", "scroll", "kB", {300, 200, 4}, {3000, 200, 4}},
    };
    for (const Pair& pair : pairs) {
        const std::vector<double> few = measure(self, folder, pair.few, QString::fromLatin1(pair.what), rounds);
        const std::vector<double> many = measure(self, folder, pair.many, QString::fromLatin1(pair.what), rounds);
        if (few.empty() || many.empty()) {
            QTextStream(stderr) << "a child failed (" << pair.label << ")\n";
            return 1;
        }
        const double a = bench_support::median(few);
        const double b = bench_support::median(many);
        out << pair.few.projects << " projects: " << a << ' ' << pair.unit << '\n'
            << pair.many.projects << " projects: " << b << ' ' << pair.unit << '\n'
            << pair.label << ": " << b / a << '\n';
        out.flush();
    }
    return 0;
}
