/*
 * Answers for a connection by asking its input: the ports come from the input, and whether the
 * picture can turn comes from the input's camera. Only the orientation is kept here.
 */
#include "platform/camera/CaptureConnection.h"

#include "platform/camera/CaptureDevice.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/core/Log.h"

namespace platform::camera {

CaptureConnection::CaptureConnection(std::weak_ptr<CaptureSession> session, std::shared_ptr<CaptureDeviceInput> input)
    : m_session(std::move(session)), m_input(std::move(input))
{
}

QList<std::shared_ptr<CaptureInputPort>> CaptureConnection::inputPorts() const
{
    return m_input->ports();
}

bool CaptureConnection::isVideoOrientationSupported() const
{
    return m_input->device()->supportsVideoOrientation();
}

void CaptureConnection::setVideoOrientation(VideoOrientation orientation)
{
    // A refused call leaves the earlier orientation, which is LandscapeRight if none was ever
    // accepted.
    if (!isVideoOrientationSupported()) {
        log(QStringLiteral("Camera %1 does not turn; video orientation ignored").arg(m_input->device()->localizedName()));
        return;
    }
    m_orientation = orientation;
}

}  // namespace platform::camera
