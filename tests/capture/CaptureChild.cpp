// A capture in a process of its own, for the faults a test process cannot survive or
// stage in itself. Its Library is wherever XDG_DATA_HOME points.
//   capture_child run <ms>    captures at that interval on the real clock, printing the
//                             frame count after each stored frame, until killed
//   capture_child diskfull <folder> <bytes>
//                             one frame, then the disk of that folder (under the Library)
//                             filled up to that many bytes free for two intervals, then
//                             freed, the capture
//                             resumed for two more; prints "paused" when the capture was
//                             paused on the full disk, then what is left: "file <name>",
//                             "record <name>", "notsaved <log line>", "alert <cause>"
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QList>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "CaptureTestSupport.h"
#include "app/AppFolders.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "capture/MorvikCaptureMenuInterface.h"
#include "capture/MorvikCaptureThread.h"
#include "capture/MorvikCaptureThreadProtocol.h"
#include "platform/camera/CaptureSession.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Clock.h"

namespace {

using capture_testing::waitUntil;

class PrintingDelegate : public QObject, public MorvikCaptureThreadProtocol, public MorvikCaptureMenuInterface {
public:
    void showElapsedMessage(const QString&) override {}
    void didCapturedFrame(int capturedFrames) override
    {
        std::printf("%d\n", capturedFrames);
        std::fflush(stdout);
    }
    void didUpdatedElapsedTime(double) override {}
    void didFinishedCapturing(ProjectRecord*) override {}

    void changeLabelFromMenu(int, const QString&, const QString&) override {}
    bool isStopMotion() const override { return false; }
    void stopRecordingAudio() override {}
    void createErrorAlert(platform::WriteCause cause) override { alerts.append(int(cause)); }
    void showCapturePausedAlert(platform::WriteCause cause) override { alerts.append(int(cause)); }
    void toggleMenuVisible() override {}
    bool isVisible() const override { return true; }
    void adjustLayoutToOrientation(int) override {}

    QList<int> alerts;
};

std::shared_ptr<MorvikCaptureThread> startCapture(int intervalMs, PrintingDelegate* delegate,
                                                  const std::shared_ptr<platform::camera::CaptureSession>& session)
{
    platform::UserDefaults& settings = platform::UserDefaults::standard();
    settings.setInteger(intervalMs, QStringLiteral("captureinterval"));
    settings.setString(QStringLiteral("milliseconds"), QStringLiteral("capturetimescale"));
    settings.setString(QStringLiteral("user"), QStringLiteral("capturelimitmode"));
    settings.setInteger(0, QStringLiteral("capturedelay"));
    settings.setString(QStringLiteral("480p"), QStringLiteral("captureresolution"));
    std::shared_ptr<MorvikCaptureThread> thread = MorvikCaptureThread::create();
    thread->setDelegate(delegate);
    thread->setCaptureMenu(delegate);
    thread->setCaptureSession(session);
    thread->setCaptureOrientation(3);
    thread->setCapturePaused(false);
    thread->start();
    return thread;
}

// Writes until the disk refuses, then gives `free` bytes back.
bool fillDisk(const QString& path, qint64 free)
{
    QFile filler(path);
    if (!filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return false;
    const QByteArray block(64 * 1024, 'x');
    while (filler.write(block) == block.size()) {
    }
    return filler.resize(std::max<qint64>(0, filler.size() - free));
}

int diskFull(const std::shared_ptr<platform::camera::CaptureSession>& session, const QString& fillerFolder,
             qint64 free)
{
    platform::ManualClock clock;
    platform::LogCapture log;
    PrintingDelegate delegate;
    const std::shared_ptr<MorvikCaptureThread> thread = startCapture(1000, &delegate, session);
    const auto settle = [&] { return waitUntil([&] { return !thread->isStillInProgress(); }); };
    const auto step = [&] {
        clock.advance(1.0);
        return settle();
    };
    if (!waitUntil([&] { return clock.sleepingThreads() == 1; }) || !settle())
        return 2;

    const QString filler =
        AppFolders::applicationLibraryDirectory().toLocalFile() + fillerFolder + QStringLiteral("/filler");
    if (!fillDisk(filler, free) || !step() || !step())
        return 3;
    if (thread->isPaused())
        std::printf("paused\n");
    QFile::remove(filler);
    thread->setCapturePaused(false);
    if (!step() || !step())
        return 4;

    const QString folder = AppFolders::fileURLInLibrary(thread->currentProject()->directory()).toLocalFile();
    for (const QString& name : QDir(folder).entryList(QDir::Files, QDir::Name))
        std::printf("file %s\n", qPrintable(name));
    for (const FrameRecord* frame : thread->currentProject()->frames())
        std::printf("record %s\n", qPrintable(frame->filename()));
    for (const QString& line : log.lines())
        if (line.startsWith(QLatin1String("Image not saved: ")))
            std::printf("notsaved %s\n", qPrintable(line));
    for (int cause : delegate.alerts)
        std::printf("alert %d\n", cause);
    thread->stopCaptureHandler();
    clock.advance(1.0);
    return waitUntil([&] { return thread->isFinished(); }) ? 0 : 5;
}

}  // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));
    const std::shared_ptr<platform::camera::CaptureSession> session =
        capture_testing::runningSyntheticSession(platform::camera::SessionPreset::Preset640x480);
    if (argc == 3 && std::strcmp(argv[1], "run") == 0) {
        PrintingDelegate delegate;
        const std::shared_ptr<MorvikCaptureThread> thread = startCapture(std::atoi(argv[2]), &delegate, session);
        return QApplication::exec();
    }
    if (argc == 4 && std::strcmp(argv[1], "diskfull") == 0)
        return diskFull(session, QString::fromLocal8Bit(argv[2]), std::atoll(argv[3]));
    return 64;
}
