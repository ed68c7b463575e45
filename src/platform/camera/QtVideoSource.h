#pragma once

#include <QCameraDevice>
#include <QImageCapture>
#include <QMediaCaptureSession>
#include <QPointer>
#include <QVideoSink>
#include <map>

#include "platform/camera/VideoSource.h"

class QCamera;

namespace platform::camera::detail {

// A real camera's picture through a Qt capture session: the video sink feeds the
// preview, the image capture takes the stills (on the main thread, where Qt wants it).
class QtVideoSource final : public VideoSource {
    Q_OBJECT
public:
    QtVideoSource(QCamera* camera, const QCameraDevice& device);
    ~QtVideoSource() override;

    void start(QSize sensorSize) override;
    void setSensorSize(QSize sensorSize) override;
    void stop() override;
    void setPreviewWanted(bool wanted) override { m_previewWanted = wanted; }
    void setPreviewOrientation(VideoOrientation) override {}
    void captureStill(VideoOrientation orientation, StillDelivery delivered) override;

private:
    void takeStill(StillDelivery delivered);
    void stillCaptured(int id, const QImage& image);
    void stillFailed(int id, const QString& error);

    QPointer<QCamera> m_camera;
    QCameraDevice m_device;
    QMediaCaptureSession m_session;
    QImageCapture m_imageCapture;
    QVideoSink m_sink;
    bool m_previewWanted = false;
    std::map<int, StillDelivery> m_pending;  // by capture id
};

}  // namespace platform::camera::detail
