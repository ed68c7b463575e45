#pragma once

#include <functional>
#include <memory>

#include "platform/camera/CameraTypes.h"
#include "support/WaitUntil.h"

namespace platform::camera {
class CaptureSession;
}

namespace capture_testing {

using testing_support::waitUntil;

// A running session on the synthetic back camera.
std::shared_ptr<platform::camera::CaptureSession> runningSyntheticSession(platform::camera::SessionPreset preset);

}  // namespace capture_testing
