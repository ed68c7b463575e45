// Saves frame records one per transaction through our context, then runs the same
// single-row transactions through the sqlite3 shell on a file of the same schema and
// settings, and prints how the two compare; then how opening the full store compares
// with opening one of ten frames.
//   bench_store [--frames N] [--rounds N] [--dir FOLDER]
// FOLDER (default: the current folder) should be on the disk the app's data lives on,
// since each commit waits for the disk.
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "BenchSupport.h"

namespace {

const qint64 kFrameTime = 1348993501123;

ProjectRecord* insertProject(platform::store::ManagedObjectContext& context)
{
    ProjectRecord* project = ProjectRecord::insertNew(context);
    project->setTitle(QStringLiteral("My Time Lapse"));
    project->setDirectory(QStringLiteral("Projects/bench"));
    project->setTimestamp(QDateTime::fromMSecsSinceEpoch(kFrameTime));
    project->setResolution(QStringLiteral("720p"));
    return context.save() ? project : nullptr;
}

// Seconds for `frames` frame records, one save each; negative when a save fails.
double timeOurSaves(const QString& path, int frames)
{
    ProjectStoreStack stack(path);
    platform::store::ManagedObjectContext& context = *stack.managedObjectContext();
    ProjectRecord* project = insertProject(context);
    if (!project)
        return -1;
    QElapsedTimer timer;
    timer.start();
    for (int i = 1; i <= frames; ++i) {
        FrameRecord* frame = FrameRecord::insertNew(context);
        frame->setFilename(QStringLiteral("Image%1.jpg").arg(i));
        frame->setFilepath(QStringLiteral("Projects/bench/Image%1.jpg").arg(i));
        frame->setTimestamp(QDateTime::fromMSecsSinceEpoch(kFrameTime + i));
        frame->setProject(project);
        if (!context.save())
            return -1;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

// The same rows as our saves write, in the store's own layout of "Frames" (row id,
// attributes, project id, place in the project's frames).
QByteArray shellScript(int frames)
{
    QByteArray script = ".bail on\nPRAGMA journal_mode=WAL;\nPRAGMA synchronous=FULL;\nPRAGMA foreign_keys=ON;\n";
    for (int i = 1; i <= frames; ++i) {
        script += QStringLiteral("BEGIN IMMEDIATE;\n"
                                 "INSERT INTO \"Frames\"(\"_id\", \"filename\", \"filepath\", \"timestamp\", "
                                 "\"project\", \"_order_project\") "
                                 "VALUES(%1, 'Image%1.jpg', 'Projects/bench/Image%1.jpg', %2, 1, %3);\n"
                                 "COMMIT;\n")
                      .arg(i)
                      .arg(kFrameTime + i)
                      .arg(i - 1)
                      .toUtf8();
    }
    return script;
}

// Seconds for the whole shell run, on a file made by our store with its project.
double timeShellSaves(const QString& path, int frames)
{
    {
        ProjectStoreStack stack(path);
        if (!insertProject(*stack.managedObjectContext()))
            return -1;
    }
    const QByteArray script = shellScript(frames);
    QProcess shell;
    QElapsedTimer timer;
    timer.start();
    shell.start(QStringLiteral("sqlite3"), {path});
    if (!shell.waitForStarted())
        return -1;
    shell.write(script);
    shell.closeWriteChannel();
    if (!shell.waitForFinished(-1) || shell.exitStatus() != QProcess::NormalExit || shell.exitCode() != 0) {
        std::fprintf(stderr, "sqlite3 failed: %s\n", shell.readAllStandardError().constData());
        return -1;
    }
    return double(timer.nsecsElapsed()) / 1e9;
}

qsizetype storedFrames(const QString& path)
{
    ProjectStoreStack stack(path);
    const QList<ProjectRecord*> projects = ProjectRecord::fetchNewestFirst(*stack.managedObjectContext());
    return projects.size() == 1 ? projects.front()->frames().size() : -1;
}

// Seconds to open the store up to its context (the file check included), median of
// `times` openings.
double timeOpening(const QString& path, int times)
{
    std::vector<double> seconds;
    for (int i = 0; i < times; ++i) {
        ProjectStoreStack stack(path);
        QElapsedTimer timer;
        timer.start();
        stack.managedObjectContext();
        seconds.push_back(double(timer.nsecsElapsed()) / 1e9);
    }
    return bench_support::median(seconds);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int frames = 10000;
    int rounds = 3;
    QString folder = QDir::currentPath();
    const QStringList args = app.arguments();
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        if (args[i] == QStringLiteral("--frames"))
            frames = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--rounds"))
            rounds = args[i + 1].toInt();
        else if (args[i] == QStringLiteral("--dir"))
            folder = args[i + 1];
    }
    QTemporaryDir dir(QDir(folder).filePath(QStringLiteral("bench-store-XXXXXX")));
    if (frames <= 0 || rounds <= 0 || !dir.isValid()) {
        std::fprintf(stderr, "usage: bench_store [--frames N] [--rounds N] [--dir FOLDER]\n");
        return 64;
    }
    std::printf("%d frame records, one save each, WAL journal, synchronous=FULL, in %s\n", frames,
                qPrintable(dir.path()));

    // The disk's speed drifts with other work on the machine: the two take turns
    // going first, each round on fresh files, and the medians are compared.
    std::vector<double> ourTimes;
    std::vector<double> shellTimes;
    for (int round = 1; round <= rounds; ++round) {
        const QString ours = dir.filePath(QStringLiteral("ours-%1.sqlite").arg(round));
        const QString shell = dir.filePath(QStringLiteral("shell-%1.sqlite").arg(round));
        double ourSeconds = 0;
        double shellSeconds = 0;
        if (round % 2 == 1) {
            ourSeconds = timeOurSaves(ours, frames);
            shellSeconds = timeShellSaves(shell, frames);
        } else {
            shellSeconds = timeShellSaves(shell, frames);
            ourSeconds = timeOurSaves(ours, frames);
        }
        if (ourSeconds < 0 || shellSeconds < 0 || storedFrames(ours) != frames || storedFrames(shell) != frames) {
            std::fprintf(stderr, "a save failed or rows are missing\n");
            return 1;
        }
        std::printf("round %d: our context %.3f s, sqlite3 shell %.3f s\n", round, ourSeconds, shellSeconds);
        ourTimes.push_back(ourSeconds);
        shellTimes.push_back(shellSeconds);
    }
    const double ourSeconds = bench_support::median(ourTimes);
    const double shellSeconds = bench_support::median(shellTimes);
    std::printf("our context:   %.3f s (%.1f us per save)\n", ourSeconds, ourSeconds * 1e6 / frames);
    std::printf("sqlite3 shell: %.3f s (%.1f us per save)\n", shellSeconds, shellSeconds * 1e6 / frames);
    std::printf("store save ratio: %.2f\n", ourSeconds / shellSeconds);

    // Opening must not grow with the store: the full store against one of a few frames.
    const QString small = dir.filePath(QStringLiteral("small.sqlite"));
    if (timeOurSaves(small, 10) < 0)
        return 1;
    const double fullOpen = timeOpening(dir.filePath(QStringLiteral("ours-1.sqlite")), 21);
    const double smallOpen = timeOpening(small, 21);
    std::printf("opening: %d frames %.2f ms, 10 frames %.2f ms\n", frames, fullOpen * 1e3, smallOpen * 1e3);
    std::printf("store open ratio: %.2f\n", fullOpen / smallOpen);
    return 0;
}
