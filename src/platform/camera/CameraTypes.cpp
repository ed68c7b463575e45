/*
 * Turns presets into names for log messages and sensor sizes into the size seen in a given
 * orientation.
 */
#include "platform/camera/CameraTypes.h"

namespace platform::camera {

QString presetName(SessionPreset preset)
{
    switch (preset) {
    case SessionPreset::Preset640x480:
        return QStringLiteral("640x480");
    case SessionPreset::Medium:
        return QStringLiteral("Medium");
    case SessionPreset::High:
        return QStringLiteral("High");
    case SessionPreset::Preset1280x720:
        return QStringLiteral("1280x720");
    case SessionPreset::Preset1920x1080:
        return QStringLiteral("1920x1080");
    case SessionPreset::Photo:
        return QStringLiteral("Photo");
    }
    // Reached only by a value outside the enumerators, since each of them returns above.
    return QStringLiteral("unknown");
}

QSize orientedSize(QSize sensorSize, VideoOrientation orientation)
{
    // A 1920x1080 sensor picture becomes 1080x1920 in both portrait orientations and stays as it
    // is in both landscape ones.
    const bool portrait = orientation == VideoOrientation::Portrait || orientation == VideoOrientation::PortraitUpsideDown;
    return portrait ? sensorSize.transposed() : sensorSize;
}

}  // namespace platform::camera
