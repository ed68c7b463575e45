#pragma once

#include <QList>
#include <QRectF>
#include <QString>
#include <memory>
#include <mutex>

#include "platform/camera/CameraTypes.h"

namespace platform::camera {

class CaptureDevice;

// One stream of an input. A video port's clean aperture is the sensor picture the
// session takes from it now, with its origin at the top left.
class CaptureInputPort {
public:
    explicit CaptureInputPort(MediaType mediaType) : m_mediaType(mediaType) {}

    MediaType mediaType() const { return m_mediaType; }
    QRectF cleanAperture() const;
    void setCleanAperture(const QRectF& aperture);

private:
    MediaType m_mediaType;
    mutable std::mutex m_mutex;
    QRectF m_cleanAperture;
};

// A camera as a session's input: the camera and its video port.
class CaptureDeviceInput {
public:
    // Null, with the reason in `error`, when the camera cannot be opened.
    static std::shared_ptr<CaptureDeviceInput> deviceInputWithDevice(const std::shared_ptr<CaptureDevice>& device,
                                                                     QString* error = nullptr);

    explicit CaptureDeviceInput(std::shared_ptr<CaptureDevice> device);

    const std::shared_ptr<CaptureDevice>& device() const { return m_device; }
    QList<std::shared_ptr<CaptureInputPort>> ports() const { return m_ports; }
    // The first video port.
    std::shared_ptr<CaptureInputPort> videoPort() const;

private:
    std::shared_ptr<CaptureDevice> m_device;
    QList<std::shared_ptr<CaptureInputPort>> m_ports;
};

}  // namespace platform::camera
