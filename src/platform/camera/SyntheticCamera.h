#pragma once

#include <QSize>
#include <QString>
#include <map>
#include <memory>

#include "platform/camera/CaptureDevice.h"

namespace platform::camera {

// What a synthetic camera offers. It is a real picture source: a moving test pattern
// with a running clock and a still counter, delivered as JPEG stills, at the size of
// each preset it has. Tests shape it to model the cameras they need.
struct SyntheticCameraSpec {
    QString name;
    DevicePosition position = DevicePosition::Back;
    CaptureDevice::Capabilities capabilities;
    CaptureDevice::Modes initialModes;
    std::map<SessionPreset, QSize> presetSizes;  // a preset missing here is refused
    bool refusesConfigurationLock = false;
    bool refusesInput = false;  // no device input can be made for it

    // A phone's back camera: every mode, both points of interest, a flash, every preset
    // up to a 2592x1936 photo.
    static SyntheticCameraSpec backCamera();
    // A phone's front camera: no focus, no flash, pictures up to 640x480.
    static SyntheticCameraSpec frontCamera();
};

class SyntheticCaptureDevice final : public CaptureDevice {
public:
    SyntheticCaptureDevice(QString uniqueID, SyntheticCameraSpec spec);

    const SyntheticCameraSpec& spec() const { return m_spec; }

    std::optional<QSize> sizeForPreset(SessionPreset preset) const override;
    bool supportsVideoOrientation() const override { return true; }
    bool canCreateInput(QString* why) const override;
    std::unique_ptr<detail::VideoSource> openSource() override;

protected:
    Capabilities capabilities() const override { return m_spec.capabilities; }
    bool grantConfigurationLock(QString* why) override;

private:
    SyntheticCameraSpec m_spec;
};

}  // namespace platform::camera
