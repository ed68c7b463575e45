#pragma once

#include <QList>
#include <atomic>
#include <memory>

#include "platform/camera/CameraTypes.h"

namespace platform::camera {

class CaptureDeviceInput;
class CaptureInputPort;
class CaptureSession;

// The link from an input's video port to an output of the same session. Its video
// orientation turns the stills taken through it, where the camera turns at all.
// Safe from any thread.
class CaptureConnection {
public:
    CaptureConnection(std::weak_ptr<CaptureSession> session, std::shared_ptr<CaptureDeviceInput> input);

    QList<std::shared_ptr<CaptureInputPort>> inputPorts() const;
    const std::shared_ptr<CaptureDeviceInput>& input() const { return m_input; }
    std::shared_ptr<CaptureSession> session() const { return m_session.lock(); }

    bool isVideoOrientationSupported() const;
    VideoOrientation videoOrientation() const { return m_orientation.load(); }
    // Ignored (and logged) where the camera does not turn.
    void setVideoOrientation(VideoOrientation orientation);

private:
    std::weak_ptr<CaptureSession> m_session;
    std::shared_ptr<CaptureDeviceInput> m_input;
    std::atomic<VideoOrientation> m_orientation{VideoOrientation::LandscapeRight};
};

}  // namespace platform::camera
