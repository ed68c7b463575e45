#pragma once

#include <QSize>
#include <QString>

// The vocabulary of the camera layer. Mode values are those the capture panels store
// and compare: 0 locked, 1 the one-shot mode, 2 the continuous one (flash: off, on, auto).
namespace platform::camera {

enum class MediaType { Video, Audio };

enum class DevicePosition { Unspecified, Back, Front };

enum class FocusMode { Locked = 0, AutoFocus = 1, ContinuousAutoFocus = 2 };
enum class ExposureMode { Locked = 0, AutoExpose = 1, ContinuousAutoExposure = 2 };
enum class WhiteBalanceMode { Locked = 0, AutoWhiteBalance = 1, ContinuousAutoWhiteBalance = 2 };
enum class FlashMode { Off = 0, On = 1, Auto = 2 };

// How the picture is turned for the viewer. The sensor's own picture is LandscapeRight.
enum class VideoOrientation { Portrait = 1, PortraitUpsideDown = 2, LandscapeRight = 3, LandscapeLeft = 4 };

// The named picture sizes of a session. Each camera decides which of them it offers.
enum class SessionPreset { Preset640x480, Medium, High, Preset1280x720, Preset1920x1080, Photo };

// How a preview fits the picture into its bounds.
enum class VideoGravity { Resize, ResizeAspect, ResizeAspectFill };

QString presetName(SessionPreset preset);

// The sensor picture as seen in `orientation`: the portrait orientations swap its sides.
QSize orientedSize(QSize sensorSize, VideoOrientation orientation);

}  // namespace platform::camera
