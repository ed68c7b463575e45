// A render in a process of its own, for the faults a test process cannot survive or
// stage in itself. Its Library is wherever XDG_DATA_HOME points; it renders the newest
// project of the store there, at 10 frames per second into "mp4", on a ManualClock.
//   render_child <stop> [noending] [song=PATH]
//     stop "none": renders to the end, then prints "alert <title>|<message>" for each
//     alert shown and "file <name>" for each file left in the "rendered" folder.
//     stop "frame", "ending", "finishing" or "finished": renders until the fourth
//     frame is written, the ending is being written, the writer is about to complete
//     the movie, or has completed it (before its thumbnail and record); then prints
//     "stopped" and waits, frozen, to be killed.
//     With a song the soundtrack pass follows. Stop "mixstart" prints "stopped" and
//     waits as the pass starts; "mixmiddle" and "mixend" kill the child themselves
//     while the mix is being written, or right after it has replaced the silent movie.
//   render_child sweep
//     tidies every project's "rendered" folder as the app does at launch.
#include <QApplication>
#include <QDir>
#include <QLabel>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sys/inotify.h>
#include <thread>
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
#include "render/MorvikRenderAudioMix.h"
#include "render/MorvikRenderSweep.h"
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

// Kills this process the moment the soundtrack mix writes into its temporary file
// ("mixmiddle") or has moved it over the silent movie ("mixend").
void killDuringTheMix(const QString& folder, bool atTheEnd)
{
    const int watch = inotify_init();
    if (watch < 0 || inotify_add_watch(watch, QFile::encodeName(folder).constData(),
                                       atTheEnd ? IN_MOVED_FROM : IN_MODIFY) < 0) {
        std::fprintf(stderr, "no inotify watch on %s\n", qPrintable(folder));
        std::exit(4);
    }
    std::thread([watch] {
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t length = read(watch, buffer, sizeof(buffer));
            for (ssize_t at = 0; at < length;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if (event->len > 0 && std::strstr(event->name, ".partial"))
                    ::kill(::getpid(), SIGKILL);
                at += ssize_t(sizeof(inotify_event)) + ssize_t(event->len);
            }
        }
    }).detach();
}

int renderNewestProject(const char* stop, bool ending, const QString& song)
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
    const bool atMixStart = std::strcmp(stop, "mixstart") == 0;
    // Asked as the render starts, and again once the pass has taken over.
    MorvikRenderAudioMix mix([&]() -> std::optional<MorvikSoundtrackChoice> {
        if (song.isEmpty())
            return std::nullopt;
        if (atMixStart && thread.hasEnded())
            stopAndWait();
        return MorvikSoundtrackChoice{QUrl::fromLocalFile(song), 0};
    });
    MorvikRenderSoundtrack::install(&mix);
    if (std::strcmp(stop, "mixmiddle") == 0 || std::strcmp(stop, "mixend") == 0)
        killDuringTheMix(rendered, std::strcmp(stop, "mixend") == 0);
    tab.thread = &thread;
    thread.setRenderController(&tab);
    thread.setCurrentProject(project);
    thread.start();

    const auto paused = [&] { return clock.sleepingThreads() > 0 || thread.hasEnded(); };
    if (std::strcmp(stop, "none") == 0 || !song.isEmpty()) {
        while (!thread.hasEnded()) {
            if (!testing_support::waitUntil(paused))
                return 3;
            clock.advance(0.05);  // the pause after every frame
        }
        // With a song, the pass's result is an alert.
        if (!song.isEmpty() && !testing_support::waitUntil([&] {
                return !screen.host->findChildren<MorvikWidgetAlert*>().isEmpty();
            }))
            return 5;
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
    if (std::strcmp(argv[1], "sweep") == 0) {
        MorvikRenderSweep::sweepAllProjects();
        return 0;
    }
    bool ending = true;
    QString song;
    for (int i = 2; i < argc; ++i) {
        if (std::strcmp(argv[i], "noending") == 0)
            ending = false;
        else if (std::strncmp(argv[i], "song=", 5) == 0)
            song = QString::fromLocal8Bit(argv[i] + 5);
    }
    return renderNewestProject(argv[1], ending, song);
}
