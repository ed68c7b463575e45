// A render in a process of its own, for the faults a test process cannot survive or
// stage in itself. Its Library is wherever XDG_DATA_HOME points; it renders the newest
// project of the store there, at 10 frames per second into "mp4", on a ManualClock.
//   render_child <stop> [noending]
//     stop "none": renders to the end, then prints "alert <title>|<message>" for each
//     alert shown and "file <name>" for each file left in the "rendered" folder.
//     stop "frame", "ending", "finishing" or "finished": renders until the fourth
//     frame is written, the ending is being written, the writer is about to complete
//     the movie, or has completed it (before its thumbnail and record); then prints
//     "stopped" and waits, frozen, to be killed.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <cstdio>
#include <cstring>
#include <unistd.h>

#include "RenderStandIns.h"
#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Clock.h"
#include "platform/media/MovieWriter.h"
#include "render/MorvikRenderThread.h"
#include "support/WaitUntil.h"
#include "widgets/MorvikWidgetAlert.h"

namespace {

using render_testing::StandInProjectScreen;
using render_testing::StandInRenderTab;

bool anyLineStartsWith(const platform::LogCapture& log, const char* start)
{
    const QStringList lines = log.lines();
    return std::any_of(lines.begin(), lines.end(),
                       [&](const QString& line) { return line.startsWith(QLatin1String(start)); });
}

[[noreturn]] void stopAndWait()
{
    std::printf("stopped\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

// Stops the render on its own queue as the writer completes the movie: before, or
// right after.
class StoppingMovieWriter : public platform::MovieWriter {
public:
    StoppingMovieWriter(const QString& path, FileType type, bool afterCompleting)
        : MovieWriter(path, type), m_afterCompleting(afterCompleting)
    {
    }
    bool finishWriting() override
    {
        if (m_afterCompleting)
            MovieWriter::finishWriting();
        stopAndWait();
    }

private:
    bool m_afterCompleting;
};

int renderNewestProject(const char* stop, bool ending)
{
    platform::UserDefaults& settings = platform::UserDefaults::standard();
    settings.setString(QStringLiteral("10"), QStringLiteral("renderfps"));
    settings.setString(QStringLiteral("mp4"), QStringLiteral("renderencoder"));
    settings.setString(QStringLiteral("bitratemedium"), QStringLiteral("renderquality"));
    settings.setString(ending ? QStringLiteral("enabled") : QStringLiteral("disabled"), QStringLiteral("renderending"));

    const QList<ProjectRecord*> projects =
        ProjectRecord::fetchNewestFirst(*ProjectStore::shared().managedObjectContext());
    if (projects.isEmpty())
        return 2;
    ProjectRecord* project = projects.first();
    const QString rendered =
        QDir(AppFolders::fileURLInLibrary(project->directory()).toLocalFile()).filePath(QStringLiteral("rendered"));

    platform::ManualClock clock;
    platform::LogCapture log;
    StandInProjectScreen screen;
    screen.frames = project->frames();
    StandInRenderTab tab;
    tab.screen = &screen;
    MorvikRenderThread thread;
    tab.thread = &thread;
    thread.setRenderController(&tab);
    thread.setCurrentProject(project);
    thread.start();

    const auto paused = [&] { return clock.sleepingThreads() > 0 || thread.hasEnded(); };
    if (std::strcmp(stop, "none") == 0) {
        while (!thread.hasEnded()) {
            if (!testing_support::waitUntil(paused))
                return 3;
            clock.advance(0.05);  // the pause after every frame
        }
        QCoreApplication::processEvents();
        for (const MorvikWidgetAlert* alert : screen.host->findChildren<MorvikWidgetAlert*>())
            std::printf("alert %s|%s\n", qPrintable(alert->titleLabel()->text()),
                        qPrintable(alert->messageLabel()->text()));
        for (const QString& name : QDir(rendered).entryList(QDir::Files | QDir::Hidden, QDir::Name))
            std::printf("file %s\n", qPrintable(name));
        return 0;
    }

    const bool atFinishing = std::strcmp(stop, "finishing") == 0;
    if (atFinishing || std::strcmp(stop, "finished") == 0) {
        MorvikRenderThread::setMovieWriterFactory([atFinishing](const QString& path, platform::MovieWriter::FileType type) {
            return std::make_unique<StoppingMovieWriter>(path, type, !atFinishing);
        });
    }
    const char* line = std::strcmp(stop, "frame") == 0 ? "Frame 3 append result" : "Ending Loop";
    for (;;) {
        if (!testing_support::waitUntil(paused) || thread.hasEnded())
            return 3;
        if (!atFinishing && std::strcmp(stop, "finished") != 0 && anyLineStartsWith(log, line))
            stopAndWait();
        clock.advance(0.05);  // the pause after every frame
    }
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));
    if (argc < 2)
        return 64;
    const bool ending = !(argc == 3 && std::strcmp(argv[2], "noending") == 0);
    return renderNewestProject(argv[1], ending);
}
