// bench_gallery: the time from opening the gallery to its first screenful of project
// headers drawn with their thumbnails, for 2,000 projects over the same for 200, each
// count in a child process of its own with a private home and a real store. Prints
// "gallery ratio: R" (target 1.5 or less: the first screen does not wait on every
// project).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>

#include "BenchSupport.h"
#include "GallerySamples.h"
#include "app/ProjectStore.h"
#include "app/store/ProjectStoreStack.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikGalleryLocalProject.h"
#include "gallery/MorvikGalleryViewController.h"
#include "platform/net/AsyncImageView.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Window.h"

namespace {

// Every header in view has its widgets and its thumbnail.
bool firstScreenDrawn()
{
    MorvikGalleryLocalController* list = MorvikGalleryViewController::localController();
    platform::TableView* table = list ? list->table() : nullptr;
    if (!table || table->numberOfSections() == 0)
        return false;
    const int height = table->viewport()->height();
    for (int s = 0; s < table->numberOfSections(); ++s) {
        if (table->rectForHeader(s).top() >= height)
            break;
        MorvikGalleryLocalProject* header = list->headerForSection(s);
        if (!header || !header->hasContent() || !header->thumb() || header->thumb()->image().isNull())
            return false;
    }
    return true;
}

// In a child: the projects, then one opening, reported as "seconds".
int runChild(int projects)
{
    platform::store::ManagedObjectContext& context = *ProjectStore::shared().managedObjectContext();
    const QDateTime start(QDate(2020, 1, 1), QTime(8, 0));
    for (int i = 0; i < projects; ++i) {
        gallery_samples::Project sample;
        sample.title = QStringLiteral("Project %1").arg(i);
        sample.timestamp = start.addSecs(i);
        sample.frames = 1;
        if (i % 4 == 0)
            sample.clips = {{QStringLiteral("Clip %1.mp4").arg(i), 4.5f, 24, start.addSecs(i + 1), std::nullopt}};
        gallery_samples::addProject(context, sample);
    }
    platform::Window window;
    window.resize(360, 640);
    platform::NavigationController navigation(new platform::ViewController);
    window.setRootViewController(&navigation);
    window.show();
    QCoreApplication::processEvents();

    QElapsedTimer timer;
    timer.start();
    navigation.pushViewController(new MorvikGalleryViewController, false);
    while (!firstScreenDrawn() && timer.elapsed() < 120000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    window.repaint();
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    QTextStream(stdout) << seconds << '\n';
    return firstScreenDrawn() ? 0 : 1;
}

double measure(const QString& self, int projects, const QString& folder)
{
    QTemporaryDir home(QDir(folder).filePath(QStringLiteral("bench-gallery-XXXXXX")));
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("BENCH_GALLERY_HOME"), home.path());
    child.setProcessEnvironment(environment);
    child.setStandardErrorFile(QProcess::nullDevice());
    child.start(self, {QStringLiteral("--child"), QString::number(projects)});
    if (!child.waitForFinished(600000) || child.exitCode() != 0)
        return -1;
    return QString::fromUtf8(child.readAllStandardOutput()).trimmed().toDouble();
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
    if (child)
        return runChild(arguments.at(2).toInt());

    const auto option = [&](const char* name, const QString& fallback) {
        const qsizetype at = arguments.indexOf(QString::fromLatin1(name));
        return at >= 0 ? arguments.value(at + 1, fallback) : fallback;
    };
    const int rounds = std::max(1, option("--rounds", QStringLiteral("3")).toInt());
    const QString folder = option("--dir", QDir::tempPath());
    QTextStream out(stdout);
    double few = 1e300, many = 1e300;
    for (int round = 0; round < rounds; ++round) {
        const double a = measure(arguments.at(0), 200, folder);
        const double b = measure(arguments.at(0), 2000, folder);
        if (a < 0 || b < 0) {
            QTextStream(stderr) << "a child failed\n";
            return 1;
        }
        few = std::min(few, a);
        many = std::min(many, b);
    }
    out << "200 projects: " << few << " s\n2000 projects: " << many << " s\n";
    out << "gallery ratio: " << many / few << '\n';
    return 0;
}
