#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/camera/CameraTypes.h"

namespace platform::camera {

class CaptureConnection;
class CaptureDeviceInput;
class CaptureSession;

// One still as the camera delivered it: its JPEG bytes and picture size.
struct StillImageSample {
    QByteArray jpeg;
    QSize size;
};

// A still-image output whose stills are JPEG. Requests may come from any thread; each
// completes exactly once on the output's own callback thread, with a sample or the
// reason there is none.
class StillImageOutput {
public:
    using Completion = std::function<void(std::shared_ptr<const StillImageSample> sample, const QString& error)>;
    static constexpr int jpegQuality = 92;

    StillImageOutput();
    ~StillImageOutput();
    StillImageOutput(const StillImageOutput&) = delete;
    StillImageOutput& operator=(const StillImageOutput&) = delete;

    // One connection per video input of the session the output is in.
    QList<std::shared_ptr<CaptureConnection>> connections() const;

    // True from a request until its completion has been called.
    bool isCapturingStillImage() const;
    void captureStillImageAsynchronouslyFromConnection(const std::shared_ptr<CaptureConnection>& connection,
                                                       Completion completion);

    static QByteArray jpegStillImageDataRepresentation(const StillImageSample& sample) { return sample.jpeg; }

    // A camera picture as the JPEG bytes of a still: the image layer's writer, with a
    // restart marker every MCU row so later decodes split across cores. Empty when
    // it cannot be encoded.
    static QByteArray encodeStill(const QImage& picture);

private:
    friend class CaptureSession;
    struct Core;

    void connectInput(const std::weak_ptr<CaptureSession>& session, const std::shared_ptr<CaptureDeviceInput>& input);
    void disconnectInput(const std::shared_ptr<CaptureDeviceInput>& input);

    mutable std::mutex m_mutex;
    QList<std::shared_ptr<CaptureConnection>> m_connections;
    std::shared_ptr<Core> m_core;  // shared with requests in flight, which may outlive the output
};

}  // namespace platform::camera
