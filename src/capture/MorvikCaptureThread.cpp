/*
 * Runs one time-lapse capture from its start delay to its final report, divided between a worker
 * thread that waits and asks for stills and the main thread that keeps the records, the count and
 * the elapsed time. The worker reads the settings, attaches a still output, sleeps out the delay,
 * has the project made and loops until m_isCapturing drops. Each still's handler writes the file,
 * then blocks on the main thread while the frame is recorded and the limits are tested. Atomics
 * carry the state both sides touch, and m_stillInProgress keeps two requests from overlapping.
 * Session and orientation are read once, in setupStillOutput().
 */
#include "capture/MorvikCaptureThread.h"

#include <QCoreApplication>
#include <QFile>
#include <limits>

#include "capture/CaptureFiles.h"
#include "capture/CaptureRecords.h"
#include "capture/MorvikCaptureMenuInterface.h"
#include "capture/MorvikCaptureThreadProtocol.h"
#include "platform/camera/CaptureConnection.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/StillImageOutput.h"
#include "platform/core/Bundle.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/Timer.h"

namespace {

using platform::camera::VideoOrientation;

constexpr std::uint64_t kDefaultIntervalUs = 1'000'000;
constexpr double kRetrySeconds = 1.0;

// One capture runs at a time, so these belong to the class.
std::atomic<std::uint64_t> s_intervalUs{kDefaultIntervalUs};
// Milliseconds; zero or a negative value starts the capture at once.
std::atomic<std::int64_t> s_delayMs{0};
QString s_limitMode;          // written before the loop starts, read on the main thread
// Frames in the "frames" mode, seconds in the "timer" mode; with another mode it is not looked at.
std::int64_t s_limitValue = 0;
// Reads null once the timer is gone, so deleting it a second time does nothing.
QPointer<platform::Timer> s_elapsedTimer;  // main thread

platform::UserDefaults& settings()
{
    return platform::UserDefaults::standard();
}

void sleepSeconds(double seconds)
{
    platform::Clock::current().sleepFor(seconds);
}

// Runs fn on the main thread: at once when already there, else queued.
void onMain(std::function<void()> fn)
{
    if (platform::dispatch::isMainThread())
        fn();
    else
        platform::dispatch::mainAsync(std::move(fn));
}

QString iconPath(const char* name)
{
    return platform::Bundle::pathForResource(QString::fromLatin1(name), QStringLiteral("png"), QStringLiteral("images"));
}

}  // namespace

// The constructor is private, so std::make_shared cannot reach it. A shared_ptr has to own the
// object from the start, because start() and the queued callbacks call shared_from_this().
std::shared_ptr<MorvikCaptureThread> MorvikCaptureThread::create()
{
    return std::shared_ptr<MorvikCaptureThread>(new MorvikCaptureThread);
}

MorvikCaptureThread::~MorvikCaptureThread() = default;

void MorvikCaptureThread::setDelegate(MorvikCaptureThreadProtocol* delegate)
{
    m_delegate.set(delegate);
}

void MorvikCaptureThread::setCaptureMenu(MorvikCaptureMenuInterface* captureMenu)
{
    m_captureMenu.set(captureMenu);
}

void MorvikCaptureThread::setCaptureSession(std::shared_ptr<platform::camera::CaptureSession> session)
{
    m_captureSession = std::move(session);
}

void MorvikCaptureThread::setCaptureOrientation(int orientation)
{
    m_captureOrientation = orientation;
}

void MorvikCaptureThread::start()
{
    // Test and mark are one step, so two callers cannot both detach a thread.
    if (m_started.exchange(true))
        return;
    platform::dispatch::detachThread([self = shared_from_this()] {
        self->run();
        self->m_finished = true;
    });
}

// Multiplies by the unit of the scale: 5 with "seconds" gives 5,000,000. An unknown scale gives
// the default of one second, whatever the value.
std::uint64_t MorvikCaptureThread::intervalMicroseconds(std::int64_t value, const QString& timeScale)
{
    std::uint64_t unit = 0;
    if (timeScale == QLatin1String("milliseconds"))
        unit = 1'000;
    else if (timeScale == QLatin1String("seconds"))
        unit = 1'000'000;
    else if (timeScale == QLatin1String("minutes"))
        unit = 60'000'000;
    else
        return kDefaultIntervalUs;
    // A negative value never comes from the settings screen; it reads as no wait at all.
    const std::uint64_t count = value < 0 ? 0 : static_cast<std::uint64_t>(value);
    const std::uint64_t most = std::numeric_limits<std::uint64_t>::max();
    // The division finds an overflow before the product could wrap. For minutes the largest count
    // that still fits is 307,445,734,561; one more gives the maximum instead of a tiny interval.
    return count > most / unit ? most : count * unit;
}

std::uint64_t MorvikCaptureThread::captureInterval()
{
    return s_intervalUs.load();
}

// The loop loads the interval just before it sleeps, so a change made during a wait does not
// shorten that wait.
void MorvikCaptureThread::setCaptureInterval()
{
    s_intervalUs = intervalMicroseconds(settings().integerForKey(QStringLiteral("captureinterval")),
                                        settings().stringForKey(QStringLiteral("capturetimescale")));
}

void MorvikCaptureThread::run()
{
    s_delayMs = settings().integerForKey(QStringLiteral("capturedelay"));
    const QString limitMode = settings().stringForKey(QStringLiteral("capturelimitmode"));
    const std::int64_t limitValue = settings().integerForKey(QStringLiteral("capturelimitvalue"));
    // limitReached() reads these plain variables on the main thread, so they are written there
    // too. The call blocks, which keeps the two locals captured by reference alive.
    platform::dispatch::mainSync([&] {
        s_limitMode = limitMode;
        s_limitValue = limitValue;
    });

    setupStillOutput();

    const std::int64_t delay = s_delayMs.load();
    if (delay > 0) {
        platform::dispatch::mainAsync([self = shared_from_this(), delay] {
            if (MorvikCaptureThreadProtocol* d = self->delegate())
                d->showElapsedMessage(QStringLiteral("%1 %2 ms").arg(platform::localized("Delaying")).arg(delay));
        });
        platform::log(QStringLiteral("Starting capture in %1").arg(delay));
        // 1500 ms sleeps 1.5 s. A stop during the wait is acted on once the sleep returns, by the
        // test below.
        sleepSeconds(static_cast<double>(delay) / 1000.0);
    }
    if (m_stopped)
        return;
    begin();
}

// Takes the first connection that has a video port. When there is none, m_videoConnection stays
// null and captureLoop() logs and tries again each second without asking for a still.
void MorvikCaptureThread::setupStillOutput()
{
    m_stillImageOutput = std::make_shared<platform::camera::StillImageOutput>();
    if (m_captureSession)
        m_captureSession->addOutput(m_stillImageOutput);
    m_videoConnection.reset();
    for (const std::shared_ptr<platform::camera::CaptureConnection>& connection : m_stillImageOutput->connections()) {
        for (const std::shared_ptr<platform::camera::CaptureInputPort>& port : connection->inputPorts()) {
            if (port->mediaType() != platform::camera::MediaType::Video)
                continue;
            m_videoConnection = connection;
            // Orientation 2 leaves the connection as it is; 1 gives Portrait, 4 LandscapeLeft and
            // other values LandscapeRight.
            if (connection->isVideoOrientationSupported() && m_captureOrientation != 2) {
                connection->setVideoOrientation(m_captureOrientation == 1   ? VideoOrientation::Portrait
                                                : m_captureOrientation == 4 ? VideoOrientation::LandscapeLeft
                                                                            : VideoOrientation::LandscapeRight);
            }
            return;
        }
    }
}

// Works in two blocking steps on the main thread, first the capture state, then the project. A
// stop can be handled between them, which is why the second step looks at m_stopped again when no
// project comes back.
void MorvikCaptureThread::begin()
{
    // On the main thread, where stops are handled, so a stop is either seen here or
    // comes after the capture has begun.
    bool stoppedFirst = false;
    platform::dispatch::mainSync([&] {
        if (m_stopped) {
            stoppedFirst = true;
            return;
        }
        // Elapsed time is measured from here, so the start delay is not part of it.
        m_captureIntervalTime = platform::Clock::current().now();
        m_captureTotalTime = 0.0;
        m_isCapturing = true;
        m_capturedFrames = 0;
        // A pause set during the start delay is dropped, and the menu item is put back to match.
        if (m_isPaused.exchange(false)) {
            if (MorvikCaptureMenuInterface* captureMenu = menu())
                captureMenu->changeLabelFromMenu(0, platform::localized("Pause"), iconPath("MediaPause"));
        }
    });
    if (stoppedFirst)
        return;

    bool created = false;
    platform::dispatch::mainSync([&] {
        platform::WriteCause cause = platform::WriteCause::Unknown;
        // The predicate lets createProject() see that a stop has cleared m_isCapturing.
        const std::optional<CaptureRecords::NewProject> project =
            CaptureRecords::createProject([this] { return m_isCapturing.load(); }, &cause);
        if (project) {
            m_currentProject = project->record;
            m_projectFolder = project->folderPath;
            created = true;
            return;
        }
        if (m_stopped)
            return;  // the stop has reported the capture as finished already
        // With this set, stopCaptureHandler() returns at once, without a thumbnail or a report.
        m_projectFailed = true;
        m_isCapturing = false;
        if (MorvikCaptureThreadProtocol* d = delegate())
            d->showElapsedMessage(QString());
        if (MorvikCaptureMenuInterface* captureMenu = menu())
            captureMenu->createErrorAlert(cause);
    });
    if (!created)
        return;
    platform::dispatch::mainAsync([self = shared_from_this()] { self->startElapsedTimer(); });
    captureLoop();
}

// Has at most one still under way. With an interval of 2 s and a still that takes 4.5 s, the
// passes at 2, 3 and 4 s find it in progress and the pass at 5 s asks for the next one.
void MorvikCaptureThread::captureLoop()
{
    setCaptureInterval();
    while (m_isCapturing) {
        if (m_isPaused) {
            platform::log(QStringLiteral("I'm running but paused"));
            // Pausing is polled, so a resumed capture may take up to this long to go on.
            sleepSeconds(kRetrySeconds);
        } else if (m_videoConnection && !m_stillInProgress) {
            // The number comes from the stored frames, so a failed frame gives its name to the
            // next attempt: with 7 stored, Image8.jpg is asked for until it is kept.
            requestStill(QStringLiteral("Image%1.jpg").arg(m_capturedFrames.load() + 1));
            // The whole interval from the request: taking the request adds to the period.
            sleepSeconds(static_cast<double>(s_intervalUs.load()) / 1e6);
        } else if (m_stillInProgress) {
            platform::log(QStringLiteral("Still capturing an image"));
            sleepSeconds(kRetrySeconds);
        } else {
            platform::log(QStringLiteral("Invalid video connection"));
            sleepSeconds(kRetrySeconds);
        }
    }
}

void MorvikCaptureThread::requestStill(const QString& fileName)
{
    // Set before the request, because the handler may run before the call returns. Set afterwards,
    // it could overwrite the handler's reset and leave the loop waiting for good.
    m_stillInProgress = true;
    const QString filePath = m_projectFolder + QLatin1Char('/') + fileName;
    m_stillImageOutput->captureStillImageAsynchronouslyFromConnection(
        m_videoConnection,
        [self = shared_from_this(), filePath](std::shared_ptr<const platform::camera::StillImageSample> sample,
                                              const QString&) { self->stillArrived(filePath, sample); });
}

// Each way out has to clear m_stillInProgress, or captureLoop() would ask for no further frame.
// After a successful write, the guard in frameStored() does it.
void MorvikCaptureThread::stillArrived(const QString& filePath,
                                       const std::shared_ptr<const platform::camera::StillImageSample>& sample)
{
    // A still that lands after the stop is dropped before a file is written; one overtaken by the
    // stop during the write is removed in frameStored().
    if (!m_isCapturing || !sample) {
        platform::log(QStringLiteral("Invalid image buffer"));
        m_stillInProgress = false;
        return;
    }
    CaptureFiles::WriteError error;
    if (!CaptureFiles::writeAtomically(
            filePath, platform::camera::StillImageOutput::jpegStillImageDataRepresentation(*sample), &error)) {
        // An unknown cause does not pause: the loop simply tries again under the same file name.
        platform::log(QStringLiteral("Image not saved: %1").arg(error.text));
        // Paused before the loop may ask again: a full disk would refuse every frame.
        if (error.cause != platform::WriteCause::Unknown)
            platform::dispatch::mainSync([&] { pauseForUnstorableFrames(error.cause); });
        m_stillInProgress = false;
        return;
    }
    platform::dispatch::mainSync([&] { frameStored(filePath); });
}

void MorvikCaptureThread::frameStored(const QString& filePath)
{
    // The frame still counts while its record is being made, so the loop cannot ask for
    // the next one before this frame's limit test and stop-motion pause.
    struct Done {
        std::atomic<bool>& inProgress;
        ~Done() { inProgress = false; }
    } done{m_stillInProgress};

    if (m_stopped) {
        // Stopped while the file was written: the project is reported already.
        platform::log(QStringLiteral("Invalid image buffer"));
        QFile::remove(filePath);
        return;
    }
    platform::WriteCause cause = platform::WriteCause::Unknown;
    if (!CaptureRecords::addFrame(m_currentProject, filePath, &cause)) {
        QFile::remove(filePath);
        // Unlike a failed file write, a failed record pauses the capture for an unknown cause too.
        pauseForUnstorableFrames(cause);
        return;
    }
    // Counted once the record exists and before the limit test, so a limit of 10 stops with the
    // tenth frame stored.
    ++m_capturedFrames;
    if (m_isCapturing) {
        if (MorvikCaptureThreadProtocol* d = delegate()) {
            d->didCapturedFrame(m_capturedFrames);
            // Brings the total time up to this frame before limitReached() compares it; the
            // timer's last tick may be half a second old.
            elapsedTick();
        }
    }
    // Tested before the stop-motion pause, so a finished capture is not paused and relabelled as
    // well.
    if (limitReached()) {
        stopCaptureHandler();
        return;
    }
    if (MorvikCaptureMenuInterface* captureMenu = menu(); captureMenu && captureMenu->isStopMotion())
        setCapturePaused(true);
}

void MorvikCaptureThread::pauseForUnstorableFrames(platform::WriteCause cause)
{
    // After a stop there is nothing left to pause, and no alert is shown.
    if (!m_isCapturing)
        return;
    setCapturePaused(true);
    if (MorvikCaptureMenuInterface* captureMenu = menu())
        captureMenu->showCapturePausedAlert(cause);
}

// Asked only after a stored frame, so a time limit takes effect at the first frame on or past it:
// with a frame every 25 s and a limit of 60, the capture ends at about 75 s. A limit of 0 ends it
// with the first frame.
bool MorvikCaptureThread::limitReached()
{
    if (s_limitMode == QLatin1String("frames") && m_capturedFrames >= s_limitValue) {
        platform::log(QStringLiteral("Reached frame limit, finalizing capture"));
        return true;
    }
    if (s_limitMode == QLatin1String("timer") && m_captureTotalTime >= static_cast<double>(s_limitValue)) {
        platform::log(QStringLiteral("Reached time limit, finalizing capture"));
        return true;
    }
    return false;
}

void MorvikCaptureThread::startElapsedTimer()
{
    // The timer is the class's, so one left by an earlier capture goes first.
    delete s_elapsedTimer;
    // The application owns the timer, so it can outlast the capture. The weak pointer keeps it
    // from holding the capture alive, and the first tick after the capture is gone removes the
    // timer.
    s_elapsedTimer = platform::Timer::scheduled(elapsedTickInterval, true, QCoreApplication::instance(),
                                                [weak = weak_from_this()] {
        if (const std::shared_ptr<MorvikCaptureThread> self = weak.lock())
            self->elapsedTick();
        else
            delete s_elapsedTimer;
    });
}

void MorvikCaptureThread::elapsedTick()
{
    if (!m_isCapturing) {
        delete s_elapsedTimer;
        return;
    }
    const double now = platform::Clock::current().now();
    const double delta = now - m_captureIntervalTime;
    // Moved on even while paused, so paused time is not added later: paused ticks at 10.0 and 10.5
    // add nothing, and an unpaused one at 11.0 adds 0.5.
    m_captureIntervalTime = now;
    if (m_isPaused)
        return;
    m_captureTotalTime += delta;
    if (MorvikCaptureThreadProtocol* d = delegate())
        d->didUpdatedElapsedTime(m_captureTotalTime);
}

// The flag changes at once, whichever thread calls, and the label follows on the main thread.
void MorvikCaptureThread::setCapturePaused(bool paused)
{
    m_isPaused = paused;
    onMain([self = shared_from_this(), paused] {
        if (MorvikCaptureMenuInterface* captureMenu = self->menu())
            captureMenu->changeLabelFromMenu(0, platform::localized(paused ? "Continue" : "Pause"),
                                             iconPath(paused ? "CaptureRecord" : "MediaPause"));
    });
}

bool MorvikCaptureThread::togglePauseHandler()
{
    setCapturePaused(!m_isPaused);
    return m_isPaused;
}

// Frame limits, a low battery and other callers may all ask for the stop; the first call does the
// work. During the start delay the project is still null and is reported so, and run() then
// returns without beginning.
void MorvikCaptureThread::stopCaptureHandler()
{
    if (m_stopped || m_projectFailed)
        return;
    m_stopped = true;
    if (MorvikCaptureMenuInterface* captureMenu = menu(); captureMenu && captureMenu->isStopMotion())
        captureMenu->stopRecordingAudio();
    // Lets captureLoop() end after its current sleep and makes the next elapsed tick delete the
    // timer.
    m_isCapturing = false;
    CaptureRecords::writeThumbnail(m_currentProject, thumbnailMaxSize, thumbnailQuality);
    if (MorvikCaptureThreadProtocol* d = delegate())
        d->didFinishedCapturing(m_currentProject);
}

MorvikCaptureThreadProtocol* MorvikCaptureThread::delegate() const
{
    return m_delegate.get();
}

MorvikCaptureMenuInterface* MorvikCaptureThread::menu() const
{
    return m_captureMenu.get();
}
