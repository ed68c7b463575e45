#pragma once

#include <functional>
#include <memory>

#include "platform/camera/CameraTypes.h"

namespace platform::camera {
class CaptureSession;
}

namespace capture_testing {

// Serves the main thread's events until `done` or a generous real-time bound; false
// when the bound passed. Only a broken capture ever reaches the bound.
bool waitUntil(const std::function<bool()>& done);

// A running session on the synthetic back camera.
std::shared_ptr<platform::camera::CaptureSession> runningSyntheticSession(platform::camera::SessionPreset preset);

}  // namespace capture_testing
