// bench_zip: one project of 1,000 frames of 1920 x 1080 JPEG (and its "thumbnail.jpg")
// packed by the app's ZIP export, against the multi-threaded 7-Zip
// (`7zz a -tzip -mx=5 -mmt=<cores>`) and Info-ZIP (`zip -q -9 -j`), all in this run.
// Prints "zip ratio: R" (ours / 7-Zip), "zip ratio vs zip: R" (ours / zip) and
// "zip size ratio: R" (our archive's size / zip's), each from the best of the rounds.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <functional>

#include "../image/SyntheticFrames.h"
#include "gallery/MorvikZipExport.h"

namespace {

QTextStream out(stdout);

double bestSeconds(int rounds, const std::function<bool()>& run)
{
    double best = 1e300;
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer timer;
        timer.start();
        if (!run())
            return -1;
        best = std::min(best, double(timer.nsecsElapsed()) / 1e9);
    }
    return best;
}

// Runs a tool to its end without a time limit. A tool that is not installed, crashes or exits with
// a code other than 0 counts as failed. Its normal output is dropped and its errors are shown.
bool runTool(const QString& program, const QStringList& arguments, const QString& folder)
{
    QProcess tool;
    tool.setWorkingDirectory(folder);
    tool.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    tool.setStandardOutputFile(QProcess::nullDevice());
    tool.start(program, arguments);
    if (!tool.waitForFinished(-1) || tool.exitStatus() != QProcess::NormalExit || tool.exitCode() != 0) {
        QTextStream(stderr) << program << " failed\n";
        return false;
    }
    return true;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    // Gives the argument after the name, or the fallback when the name is absent or comes last.
    const auto option = [&](const char* name, const QString& fallback) {
        const qsizetype at = arguments.indexOf(QString::fromLatin1(name));
        return at >= 0 ? arguments.value(at + 1, fallback) : fallback;
    };
    const int frames = option("--frames", QStringLiteral("1000")).toInt();
    const int rounds = std::max(1, option("--rounds", QStringLiteral("3")).toInt());
    QTemporaryDir scratch(QDir(option("--dir", QDir::tempPath())).filePath(QStringLiteral("bench-zip-XXXXXX")));
    const QString project = QDir(scratch.path()).filePath(QStringLiteral("24122013_101530"));
    QDir().mkpath(project);
    out << "writing " << frames << " frames\n";
    out.flush();
    const QStringList framePaths = writeSyntheticFrames(project, frames);
    QFile::copy(framePaths.value(0), project + QStringLiteral("/thumbnail.jpg"));
    // Listed after the thumbnail is copied in, so that Info-ZIP packs it as well.
    QStringList files = QDir(project).entryList(QDir::Files, QDir::Name);

    const QString ours = scratch.filePath(QStringLiteral("ours.zip"));
    const QString sevenZip = scratch.filePath(QStringLiteral("7zz.zip"));
    const QString infoZip = scratch.filePath(QStringLiteral("zip.zip"));
    const QString cores = QString::number(QThread::idealThreadCount());

    // A first untimed pass puts every frame in the page cache for all three.
    QString error;
    // The result is not checked here: the timed rounds repeat the same call and report a failure.
    MorvikZipExport::writeArchive(QUrl::fromLocalFile(project), ours, &error);

    const double oursSeconds = bestSeconds(rounds, [&] {
        // Each round starts without an archive. The two tools would otherwise update the existing
        // one, which is different work from writing it anew.
        QFile::remove(ours);
        return MorvikZipExport::writeArchive(QUrl::fromLocalFile(project), ours, &error);
    });
    const double sevenSeconds = bestSeconds(rounds, [&] {
        QFile::remove(sevenZip);
        // The "*" reaches 7-Zip as it stands, because QProcess uses no shell, and 7-Zip expands it
        // itself in the project folder.
        return runTool(QStringLiteral("7zz"),
                       {QStringLiteral("a"), QStringLiteral("-tzip"), QStringLiteral("-mx=5"),
                        QStringLiteral("-mmt=") + cores, QStringLiteral("-bd"), sevenZip, QStringLiteral("*")},
                       project);
    });
    const double zipSeconds = bestSeconds(rounds, [&] {
        QFile::remove(infoZip);
        // Info-ZIP leaves wildcards for disk files to the shell, so it is given each file name
        // instead.
        return runTool(QStringLiteral("zip"), QStringList{QStringLiteral("-q"), QStringLiteral("-9"),
                                                          QStringLiteral("-j"), infoZip} + files,
                       project);
    });
    // A real time is never negative, so -1 marks a failed run. Stopping here keeps it out of the
    // ratios.
    if (oursSeconds < 0 || sevenSeconds < 0 || zipSeconds < 0) {
        QTextStream(stderr) << "a run failed " << error << '\n';
        return 1;
    }
    const double oursSize = double(QFileInfo(ours).size());
    // Printed as a whole number, because the stream would show a large double in exponent form.
    out << "ours: " << oursSeconds << " s, " << qint64(oursSize) << " bytes\n";
    out << "7zz -mx=5 -mmt=" << cores << ": " << sevenSeconds << " s, " << QFileInfo(sevenZip).size() << " bytes\n";
    out << "zip -9: " << zipSeconds << " s, " << QFileInfo(infoZip).size() << " bytes\n";
    // Below 1 means ours is faster: 2 s against 4 s prints 0.5.
    out << "zip ratio: " << oursSeconds / sevenSeconds << '\n';
    out << "zip ratio vs zip: " << oursSeconds / zipSeconds << '\n';
    // Above 1 means our archive is larger than the one from zip -9.
    out << "zip size ratio: " << oursSize / double(QFileInfo(infoZip).size()) << '\n';
    return 0;
}
