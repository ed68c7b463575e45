#include "CaptureTestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include "platform/camera/CameraSystem.h"
#include "platform/camera/CaptureDevice.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/camera/CaptureSession.h"

namespace capture_testing {

using namespace platform::camera;

bool waitUntil(const std::function<bool()>& done)
{
    QElapsedTimer waited;
    waited.start();
    while (!done()) {
        if (waited.elapsed() > 30000)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

std::shared_ptr<CaptureSession> runningSyntheticSession(SessionPreset preset)
{
    CameraSystem::useSyntheticCameras();
    const std::shared_ptr<CaptureSession> session = CaptureSession::create();
    session->setSessionPreset(preset);
    session->addInput(CaptureDeviceInput::deviceInputWithDevice(CaptureDevice::defaultDeviceWithMediaType(MediaType::Video)));
    session->startRunning();
    return session;
}

}  // namespace capture_testing
