/*
 * Builds the camera side of a capture for tests: a session with the wanted preset and the default
 * video camera as its input, already running when it is returned.
 */
#include "CaptureTestSupport.h"

#include "platform/camera/CameraSystem.h"
#include "platform/camera/CaptureDevice.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/camera/CaptureSession.h"

namespace capture_testing {

using namespace platform::camera;

std::shared_ptr<CaptureSession> runningSyntheticSession(SessionPreset preset)
{
    // Comes first, so that the default device looked up below is a synthetic one.
    CameraSystem::useSyntheticCameras();
    const std::shared_ptr<CaptureSession> session = CaptureSession::create();
    session->setSessionPreset(preset);
    session->addInput(CaptureDeviceInput::deviceInputWithDevice(CaptureDevice::defaultDeviceWithMediaType(MediaType::Video)));
    session->startRunning();
    return session;
}

}  // namespace capture_testing
