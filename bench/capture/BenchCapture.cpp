// Captures 300 frames from the synthetic camera at 1920x1080, one every 100 ms, through
// the capture thread on the real clock, into a real store in a private home:
//   bench_capture [--dir FOLDER]
// The home is a fresh folder under FOLDER (default: a temporary folder), so the user's
// settings and data are never touched. It prints
//   capture period ratio: R   mean time between stored frames / the interval (target 1.02 or less)
//   peak resident memory at 100 frames: N kB
//   peak resident memory at 300 frames: N kB
//   capture memory ratio: R   the second over the first (target 1.1 or less)
#include "BenchSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>
#include <optional>

#include "CaptureWatcher.h"
#include "capture/MorvikCaptureThread.h"
#include "platform/camera/CameraSystem.h"
#include "platform/camera/CaptureDevice.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/camera/CaptureSession.h"
#include "platform/defaults/UserDefaults.h"

namespace {

constexpr int kFrames = 300;
constexpr int kEarlyFrames = 100;
constexpr int kIntervalMs = 100;
constexpr int kLandscapeRight = 3;  // the sensor's own orientation: 1920 wide, 1080 high

void writeCaptureSettings()
{
    platform::UserDefaults& settings = platform::UserDefaults::standard();
    settings.setInteger(kIntervalMs, QStringLiteral("captureinterval"));
    settings.setString(QStringLiteral("milliseconds"), QStringLiteral("capturetimescale"));
    settings.setString(QStringLiteral("frames"), QStringLiteral("capturelimitmode"));
    settings.setInteger(kFrames, QStringLiteral("capturelimitvalue"));
    settings.setInteger(0, QStringLiteral("capturedelay"));
    settings.setString(QStringLiteral("1080p"), QStringLiteral("captureresolution"));
}

std::shared_ptr<platform::camera::CaptureSession> runningSyntheticSession()
{
    using namespace platform::camera;
    CameraSystem::useSyntheticCameras();
    const std::shared_ptr<CaptureSession> session = CaptureSession::create();
    session->setSessionPreset(SessionPreset::Preset1920x1080);
    session->addInput(CaptureDeviceInput::deviceInputWithDevice(CaptureDevice::defaultDeviceWithMediaType(MediaType::Video)));
    session->startRunning();
    return session;
}

int fail(const char* what)
{
    std::fprintf(stderr, "bench_capture: %s\n", what);
    return 1;
}

}  // namespace

int main(int argc, char** argv)
{
    QString parent = QDir::tempPath();
    for (int i = 1; i + 1 < argc; i += 2) {
        if (qstrcmp(argv[i], "--dir") == 0)
            parent = QString::fromLocal8Bit(argv[i + 1]);
    }
    QTemporaryDir home(QDir(parent).filePath(QStringLiteral("bench-capture-XXXXXX")));
    if (!home.isValid())
        return fail("cannot make the private home");
    bench_support::pointHomeAt(home.path());

    QApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("Morvik"));
    writeCaptureSettings();
    const std::shared_ptr<platform::camera::CaptureSession> session = runningSyntheticSession();
    if (session->inputs().isEmpty() || session->sensorSize() != QSize(1920, 1080))
        return fail("the synthetic camera does not give 1920x1080");

    QEventLoop loop;
    CaptureWatcher watcher({kEarlyFrames, kFrames}, [&loop] { loop.quit(); });
    const std::shared_ptr<MorvikCaptureThread> thread = MorvikCaptureThread::create();
    thread->setDelegate(&watcher);
    thread->setCaptureMenu(&watcher);
    thread->setCaptureSession(session);
    thread->setCaptureOrientation(kLandscapeRight);
    thread->setCapturePaused(false);

    // Three times the capture's own length: only a broken capture gets there.
    QTimer::singleShot(3 * kFrames * kIntervalMs, &loop, [&loop] { loop.exit(1); });
    std::printf("capturing %d frames of 1920x1080 every %d ms ...\n", kFrames, kIntervalMs);
    std::fflush(stdout);
    thread->start();
    const bool timedOut = loop.exec() != 0;
    if (!watcher.finished()) {
        thread->stopCaptureHandler();
        return fail(timedOut ? "the capture did not end in time" : "the capture could not make its project");
    }
    QElapsedTimer ending;
    ending.start();
    while (!thread->isFinished() && ending.elapsed() < 10 * kIntervalMs)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);

    const QList<double>& storedAt = watcher.storedAt();
    const QList<qint64>& peakKb = watcher.peakResidentKb();
    if (storedAt.size() != kFrames || peakKb.size() != 2)
        return fail("the capture did not store every frame");
    const double meanPeriod = (storedAt.last() - storedAt.first()) / (storedAt.size() - 1);
    double longestGap = 0;
    for (qsizetype i = 1; i < storedAt.size(); ++i)
        longestGap = qMax(longestGap, storedAt[i] - storedAt[i - 1]);
    std::printf("%d frames stored in %.2f s, one every %.1f ms on average, the longest gap %.1f ms\n", kFrames,
                storedAt.last() - storedAt.first(), meanPeriod * 1000.0, longestGap * 1000.0);
    std::printf("capture period ratio: %.3f\n", meanPeriod / (kIntervalMs / 1000.0));
    std::printf("peak resident memory at %d frames: %lld kB\n", kEarlyFrames, peakKb[0]);
    std::printf("peak resident memory at %d frames: %lld kB\n", kFrames, peakKb[1]);
    std::printf("capture memory ratio: %.3f\n", double(peakKb[1]) / double(peakKb[0]));
    return 0;
}
