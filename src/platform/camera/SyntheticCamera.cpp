/*
 * Provides cameras described entirely by a spec, with ready-made specs for a back and a front
 * camera. A device keeps its own copy of the spec and answers from it which presets exist and
 * whether input or configuration is refused. The pictures come from a video source made anew for
 * each opening.
 */
#include "platform/camera/SyntheticCamera.h"

#include "platform/camera/SyntheticVideoSource.h"

namespace platform::camera {

SyntheticCameraSpec SyntheticCameraSpec::backCamera()
{
    SyntheticCameraSpec spec;
    spec.name = QStringLiteral("Synthetic Back Camera");
    spec.position = DevicePosition::Back;
    spec.capabilities.focusModes = {FocusMode::Locked, FocusMode::AutoFocus, FocusMode::ContinuousAutoFocus};
    spec.capabilities.focusPointOfInterest = true;
    spec.capabilities.exposureModes = {ExposureMode::Locked, ExposureMode::AutoExpose,
                                       ExposureMode::ContinuousAutoExposure};
    spec.capabilities.exposurePointOfInterest = true;
    spec.capabilities.whiteBalanceModes = {WhiteBalanceMode::Locked, WhiteBalanceMode::AutoWhiteBalance,
                                           WhiteBalanceMode::ContinuousAutoWhiteBalance};
    spec.capabilities.flashModes = {FlashMode::Off, FlashMode::On, FlashMode::Auto};
    // The starting flash mode is one of the modes listed above, so the camera begins in a state it
    // also offers.
    spec.initialModes.flash = FlashMode::Auto;
    // High and Preset1280x720 share one size. The shapes differ, though: Medium at 480x360 is 4:3
    // and High is 16:9, so a change of preset can also change the aspect ratio.
    spec.presetSizes = {
        {SessionPreset::Preset640x480, {640, 480}},   {SessionPreset::Medium, {480, 360}},
        {SessionPreset::High, {1280, 720}},           {SessionPreset::Preset1280x720, {1280, 720}},
        {SessionPreset::Preset1920x1080, {1920, 1080}}, {SessionPreset::Photo, {2592, 1936}},
    };
    return spec;
}

SyntheticCameraSpec SyntheticCameraSpec::frontCamera()
{
    SyntheticCameraSpec spec;
    spec.name = QStringLiteral("Synthetic Front Camera");
    spec.position = DevicePosition::Front;
    spec.capabilities.exposureModes = {ExposureMode::Locked, ExposureMode::AutoExpose,
                                       ExposureMode::ContinuousAutoExposure};
    spec.capabilities.exposurePointOfInterest = true;
    spec.capabilities.whiteBalanceModes = {WhiteBalanceMode::Locked, WhiteBalanceMode::AutoWhiteBalance,
                                           WhiteBalanceMode::ContinuousAutoWhiteBalance};
    // Without a focus mechanism the lens is fixed, which reads as locked focus.
    spec.initialModes.focus = FocusMode::Locked;
    // Preset1280x720 and Preset1920x1080 are left out, so a request for them gets no size. High
    // and Photo both end at 640x480.
    spec.presetSizes = {
        {SessionPreset::Preset640x480, {640, 480}},
        {SessionPreset::Medium, {480, 360}},
        {SessionPreset::High, {640, 480}},
        {SessionPreset::Photo, {640, 480}},
    };
    return spec;
}

// The base class is initialised first and reads the name, position and modes while spec is still
// intact; only then is spec moved into the member.
SyntheticCaptureDevice::SyntheticCaptureDevice(QString uniqueID, SyntheticCameraSpec spec)
    : CaptureDevice(std::move(uniqueID), spec.name, spec.position, spec.initialModes), m_spec(std::move(spec))
{
}

std::optional<QSize> SyntheticCaptureDevice::sizeForPreset(SessionPreset preset) const
{
    const auto found = m_spec.presetSizes.find(preset);
    // No nearest size is substituted: the front camera asked for Preset1280x720 answers with
    // nothing.
    if (found == m_spec.presetSizes.end())
        return std::nullopt;
    return found->second;
}

std::unique_ptr<detail::VideoSource> SyntheticCaptureDevice::openSource()
{
    // Each source has its own clock start and still counter, so the first still of a newly opened
    // source is number 1.
    return std::make_unique<detail::SyntheticVideoSource>();
}

// The reason is written only on refusal, so why must point to a string whenever refusesInput is
// set.
bool SyntheticCaptureDevice::canCreateInput(QString* why) const
{
    if (!m_spec.refusesInput)
        return true;
    *why = QStringLiteral("the camera cannot be opened");
    return false;
}

// Works like canCreateInput but on its own flag, so a spec can allow input and still refuse
// configuration.
bool SyntheticCaptureDevice::grantConfigurationLock(QString* why)
{
    if (!m_spec.refusesConfigurationLock)
        return true;
    *why = QStringLiteral("the camera refuses to be configured");
    return false;
}

}  // namespace platform::camera
