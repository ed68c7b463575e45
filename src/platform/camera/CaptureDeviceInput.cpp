/*
 * Wraps a camera as a session input with a single video port. Callers go through
 * deviceInputWithDevice, which asks the camera first and passes on its reason if it refuses.
 */
#include "platform/camera/CaptureDeviceInput.h"

#include "platform/camera/CaptureDevice.h"

namespace platform::camera {

QRectF CaptureInputPort::cleanAperture() const
{
    // A rectangle is several numbers, so the lock keeps a reader on another thread from seeing
    // half of an update.
    std::lock_guard lock(m_mutex);
    return m_cleanAperture;
}

void CaptureInputPort::setCleanAperture(const QRectF& aperture)
{
    std::lock_guard lock(m_mutex);
    m_cleanAperture = aperture;
}

std::shared_ptr<CaptureDeviceInput> CaptureDeviceInput::deviceInputWithDevice(
    const std::shared_ptr<CaptureDevice>& device, QString* error)
{
    // This reason stands only for a null device; otherwise canCreateInput is handed the string to
    // replace with its own.
    QString why = QStringLiteral("no camera given");
    if (device && device->canCreateInput(&why))
        return std::make_shared<CaptureDeviceInput>(device);
    if (error)
        *error = why;
    return nullptr;
}

CaptureDeviceInput::CaptureDeviceInput(std::shared_ptr<CaptureDevice> device)
    : m_device(std::move(device)), m_ports{std::make_shared<CaptureInputPort>(MediaType::Video)}
{
}

std::shared_ptr<CaptureInputPort> CaptureDeviceInput::videoPort() const
{
    for (const std::shared_ptr<CaptureInputPort>& port : m_ports)
        if (port->mediaType() == MediaType::Video)
            return port;
    return nullptr;
}

}  // namespace platform::camera
