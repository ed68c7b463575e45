#pragma once

#include <QString>
#include <atomic>
#include <cstdint>
#include <memory>

#include "capture/MorvikCaptureMenuInterface.h"
#include "capture/MorvikCaptureThreadProtocol.h"
#include "platform/core/WriteCause.h"
#include "widgets/MorvikWeakDelegate.h"

class ProjectRecord;

namespace platform::camera {
class CaptureConnection;
class CaptureSession;
class StillImageOutput;
struct StillImageSample;
}  // namespace platform::camera

// The engine of one time-lapse. On a thread of its own it waits out the start delay,
// has the project made, then asks the camera for a still once per interval. Each still
// is written, exactly as the camera delivered it, to "Image<n>.jpg" in the project
// folder (temporary file, then rename), and the main thread records and counts it,
// tests the limits and pauses a stop-motion capture. A frame whose file or record
// cannot be written for a full or read-only disk is taken back and pauses the capture
// with the menu's alert, so the project keeps as many records as files. At the stop
// it writes the project's thumbnail and reports the project.
//
// One capture runs at a time: the interval, the start delay and the limits are the
// class's. Every time the thread waits it sleeps on Clock::current(). Made with
// create(); the running thread keeps itself alive until its body returns.
class MorvikCaptureThread : public std::enable_shared_from_this<MorvikCaptureThread> {
public:
    static constexpr double elapsedTickInterval = 0.5;
    static constexpr int thumbnailMaxSize = 300;
    static constexpr double thumbnailQuality = 0.8;

    static std::shared_ptr<MorvikCaptureThread> create();
    ~MorvikCaptureThread();
    MorvikCaptureThread(const MorvikCaptureThread&) = delete;
    MorvikCaptureThread& operator=(const MorvikCaptureThread&) = delete;

    // Set before start(), on the main thread. Delegate and menu are not owned; they
    // must be QObjects, and one that goes away first is no longer called.
    void setDelegate(MorvikCaptureThreadProtocol* delegate);
    void setCaptureMenu(MorvikCaptureMenuInterface* captureMenu);
    void setCaptureSession(std::shared_ptr<platform::camera::CaptureSession> session);
    // The screen's interface orientation: 1 portrait, 2 upside down, 3 landscape right, 4 left.
    void setCaptureOrientation(int orientation);
    // Runs the body on a new thread; a second call does nothing.
    void start();

    // Main thread.
    void setCapturePaused(bool paused);
    bool togglePauseHandler();
    void stopCaptureHandler();
    // Reads the interval again from the settings; the next wait uses it.
    void setCaptureInterval();

    bool isCapturing() const { return m_isCapturing.load(); }
    bool isPaused() const { return m_isPaused.load(); }
    int capturedFrames() const { return m_capturedFrames.load(); }
    double captureTotalTime() const { return m_captureTotalTime; }
    double captureIntervalTime() const { return m_captureIntervalTime; }
    ProjectRecord* currentProject() const { return m_currentProject; }
    // From the request of a still until the main thread has handled its outcome.
    bool isStillInProgress() const { return m_stillInProgress.load(); }
    // The body has returned.
    bool isFinished() const { return m_finished.load(); }

    // The capture interval for a value and a time scale, in microseconds, never wrapping.
    static std::uint64_t intervalMicroseconds(std::int64_t value, const QString& timeScale);
    static std::uint64_t captureInterval();

private:
    MorvikCaptureThread() = default;

    void run();
    void setupStillOutput();
    void begin();
    void captureLoop();
    void requestStill(const QString& fileName);
    void stillArrived(const QString& filePath, const std::shared_ptr<const platform::camera::StillImageSample>& sample);
    void frameStored(const QString& filePath);
    void pauseForUnstorableFrames(platform::WriteCause cause);
    bool limitReached();
    void startElapsedTimer();
    void elapsedTick();
    MorvikCaptureThreadProtocol* delegate() const;
    MorvikCaptureMenuInterface* menu() const;

    MorvikWeakDelegate<MorvikCaptureThreadProtocol> m_delegate;
    MorvikWeakDelegate<MorvikCaptureMenuInterface> m_captureMenu;

    std::shared_ptr<platform::camera::CaptureSession> m_captureSession;
    std::shared_ptr<platform::camera::StillImageOutput> m_stillImageOutput;
    std::shared_ptr<platform::camera::CaptureConnection> m_videoConnection;
    int m_captureOrientation = 1;

    std::atomic<bool> m_started{false};
    std::atomic<bool> m_isCapturing{false};
    std::atomic<bool> m_isPaused{false};
    std::atomic<bool> m_stopped{false};        // the stop has been handled
    std::atomic<bool> m_projectFailed{false};  // no project could be made
    std::atomic<bool> m_stillInProgress{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_capturedFrames{0};

    // Main thread.
    ProjectRecord* m_currentProject = nullptr;
    QString m_projectFolder;  // its path, kept for the threads that may not touch the record
    double m_captureTotalTime = 0.0;
    double m_captureIntervalTime = 0.0;
};
