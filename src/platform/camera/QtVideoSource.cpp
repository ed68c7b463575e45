/*
 * Runs a Qt camera through a capture session and turns its signals into preview frames and still
 * deliveries. A still request hops to the main thread, starts a capture and parks its callback
 * under the capture id; the matching captured or failed signal takes the callback out and calls
 * it. Callbacks still parked at destruction are answered with an error. The camera belongs to
 * someone else and may vanish first, so start, stop and format changes check for it.
 */
#include "platform/camera/QtVideoSource.h"

#include <QCamera>
#include <QVideoFrame>

#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"

namespace platform::camera::detail {

// The camera must not be null here, since its error signal is connected directly.
QtVideoSource::QtVideoSource(QCamera* camera, const QCameraDevice& device) : m_camera(camera), m_device(device)
{
    m_session.setCamera(camera);
    m_session.setImageCapture(&m_imageCapture);
    m_session.setVideoSink(&m_sink);
    // The conversion to an image is skipped while no preview is wanted.
    connect(&m_sink, &QVideoSink::videoFrameChanged, this, [this](const QVideoFrame& frame) {
        if (m_previewWanted)
            emit previewFrame(frame.toImage());
    });
    connect(&m_imageCapture, &QImageCapture::imageCaptured, this, &QtVideoSource::stillCaptured);
    connect(&m_imageCapture, &QImageCapture::errorOccurred, this,
            [this](int id, QImageCapture::Error, const QString& error) { stillFailed(id, error); });
    connect(camera, &QCamera::errorOccurred, this, [this](QCamera::Error, const QString& error) {
        log(QStringLiteral("Camera %1: %2").arg(m_device.description(), error));
    });
}

QtVideoSource::~QtVideoSource()
{
    for (auto& [id, delivered] : m_pending)
        delivered({}, QStringLiteral("The camera stopped"));
    if (m_camera)
        m_camera->stop();
}

void QtVideoSource::start(QSize sensorSize)
{
    // The format is chosen before the camera starts, so it does not start in another size and
    // switch afterwards.
    setSensorSize(sensorSize);
    if (m_camera)
        m_camera->start();
}

void QtVideoSource::setSensorSize(QSize sensorSize)
{
    if (!m_camera)
        return;
    // The fastest format of that size.
    QCameraFormat chosen;
    for (const QCameraFormat& format : m_device.videoFormats())
        if (format.resolution() == sensorSize && (chosen.isNull() || format.maxFrameRate() > chosen.maxFrameRate()))
            chosen = format;
    // With 640x480 offered at 15 and 30 frames per second, the 30 one is set. If no format has the
    // wanted size, the camera keeps its current one.
    if (!chosen.isNull())
        m_camera->setCameraFormat(chosen);
}

void QtVideoSource::stop()
{
    if (m_camera)
        m_camera->stop();
}

void QtVideoSource::captureStill(VideoOrientation, StillDelivery delivered)
{
    // The queued call may run after this source is gone. The guarded pointer is null by then, and
    // the request still gets an answer.
    QPointer<QtVideoSource> self(this);
    dispatch::mainAsync([self, delivered = std::move(delivered)]() mutable {
        if (!self) {
            delivered({}, QStringLiteral("The camera stopped"));
            return;
        }
        self->takeStill(std::move(delivered));
    });
}

void QtVideoSource::takeStill(StillDelivery delivered)
{
    if (!m_imageCapture.isReadyForCapture()) {
        delivered({}, QStringLiteral("The camera is not ready"));
        return;
    }
    const int id = m_imageCapture.capture();
    // A negative id means no capture was started, so the callback is answered at once and never
    // enters the map.
    if (id < 0) {
        delivered({}, m_imageCapture.errorString());
        return;
    }
    m_pending.emplace(id, std::move(delivered));
}

void QtVideoSource::stillCaptured(int id, const QImage& image)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    // Taken out of the map before the call, so a callback that asks for another still finds the
    // map consistent and cannot be called twice.
    StillDelivery delivered = std::move(found->second);
    m_pending.erase(found);
    delivered([image] { return image; }, {});
}

void QtVideoSource::stillFailed(int id, const QString& error)
{
    const auto found = m_pending.find(id);
    if (found == m_pending.end())
        return;
    StillDelivery delivered = std::move(found->second);
    m_pending.erase(found);
    delivered({}, error);
}

}  // namespace platform::camera::detail
