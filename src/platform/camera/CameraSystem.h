#pragma once

#include <QList>
#include <QStringList>
#include <memory>

#include "platform/camera/SyntheticCamera.h"

namespace platform::camera {

class CaptureDevice;

// Which cameras the app sees: the system's (through Qt Multimedia), or synthetic
// ones, chosen by the environment variable MORVIK_CAMERA=synthetic or the command-line
// option below. Until one is chosen, the first use reads the environment. Main thread.
namespace CameraSystem {

inline constexpr char syntheticCameraOption[] = "--synthetic-camera";
inline constexpr char environmentVariable[] = "MORVIK_CAMERA";

// Synthetic when the environment or `arguments` ask for it; the system's otherwise.
void configure(const QStringList& arguments);
void useSystemCameras();
// The cameras are listed in the order given (the first is the default).
void useSyntheticCameras(const QList<SyntheticCameraSpec>& cameras = {SyntheticCameraSpec::backCamera(),
                                                                      SyntheticCameraSpec::frontCamera()});
bool isSynthetic();

// The video cameras in the system's order; the same camera gives the same object
// while anyone holds it.
QList<std::shared_ptr<CaptureDevice>> videoDevices();

}  // namespace CameraSystem
}  // namespace platform::camera
