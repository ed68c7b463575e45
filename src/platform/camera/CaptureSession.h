#pragma once

#include <QImage>
#include <QList>
#include <QObject>
#include <QSize>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/camera/CameraTypes.h"
#include "platform/camera/VideoSource.h"

namespace platform::camera {

class CaptureDeviceInput;
class StillImageOutput;

// A camera session: one video input at a named preset, still outputs connected to it,
// and, while running, the camera's picture for previews and stills.
//
// Inputs, presets, running and previews belong to the main thread. Outputs may be
// added from any thread (the capture thread adds its own), and stills are requested
// from any thread. The session is always destroyed on the main thread, wherever its
// last owner lets it go.
class CaptureSession : public QObject, public std::enable_shared_from_this<CaptureSession> {
    Q_OBJECT
public:
    static std::shared_ptr<CaptureSession> create();
    ~CaptureSession() override;

    // Without an input every preset is accepted; with one, those its camera offers.
    bool canSetSessionPreset(SessionPreset preset) const;
    // A refused preset is logged and leaves the current one.
    void setSessionPreset(SessionPreset preset);
    SessionPreset sessionPreset() const;
    // The sensor picture of the video input at the current preset; empty without one.
    QSize sensorSize() const;

    // One video input, whose camera offers the current preset.
    bool canAddInput(const std::shared_ptr<CaptureDeviceInput>& input) const;
    void addInput(const std::shared_ptr<CaptureDeviceInput>& input);
    void removeInput(const std::shared_ptr<CaptureDeviceInput>& input);
    QList<std::shared_ptr<CaptureDeviceInput>> inputs() const;

    bool canAddOutput(const std::shared_ptr<StillImageOutput>& output) const;
    void addOutput(const std::shared_ptr<StillImageOutput>& output);
    void removeOutput(const std::shared_ptr<StillImageOutput>& output);
    QList<std::shared_ptr<StillImageOutput>> outputs() const;

    void startRunning();
    void stopRunning();
    bool isRunning() const;

    // Preview views count themselves in, so the picture is only made while watched.
    void attachPreview();
    void detachPreview();
    void setPreviewOrientation(VideoOrientation orientation);

    // Any thread: a still from the running camera, or the reason there is none.
    void captureStill(VideoOrientation orientation, detail::StillDelivery delivered);

signals:
    void previewFrame(const QImage& frame);

private:
    CaptureSession();
    std::shared_ptr<CaptureDeviceInput> videoInputLocked() const;
    std::optional<QSize> sensorSizeLocked() const;
    void openSource();
    void closeSource();

    mutable std::mutex m_mutex;  // the lists, the preset, the running flag and m_source
    SessionPreset m_preset = SessionPreset::High;
    QList<std::shared_ptr<CaptureDeviceInput>> m_inputs;
    QList<std::shared_ptr<StillImageOutput>> m_outputs;
    bool m_running = false;
    std::unique_ptr<detail::VideoSource> m_source;  // changed on the main thread only

    int m_previewViews = 0;
    VideoOrientation m_previewOrientation = VideoOrientation::LandscapeRight;
};

}  // namespace platform::camera
