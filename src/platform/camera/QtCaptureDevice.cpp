/*
 * Adapts one Qt camera to the capture-device interface: the camera's format list becomes preset
 * sizes, its supported Qt modes become capabilities, and a chosen set of modes becomes calls on
 * the camera. Size queries need only the stored device description, while capabilities, modes and
 * the video source share one QCamera that is made on first use. That camera is lent to the source
 * but stays owned here. applyModes asks capabilities() first and leaves alone each setting whose
 * requested mode is not offered.
 */
#include "platform/camera/QtCaptureDevice.h"

#include <QCamera>
#include <QMediaDevices>
#include <algorithm>

#include "platform/camera/QtVideoSource.h"

namespace platform::camera {
namespace {

DevicePosition positionOf(const QCameraDevice& camera)
{
    switch (camera.position()) {
    case QCameraDevice::BackFace:
        return DevicePosition::Back;
    case QCameraDevice::FrontFace:
        return DevicePosition::Front;
    case QCameraDevice::UnspecifiedPosition:
        break;
    }
    return DevicePosition::Unspecified;
}

// One factor is widened before the multiplication, so the product is computed in 64 bits and
// cannot overflow int.
qint64 area(QSize size)
{
    return qint64(size.width()) * size.height();
}

}  // namespace

QtCaptureDevice::QtCaptureDevice(const QCameraDevice& camera)
    : CaptureDevice(QString::fromUtf8(camera.id()), camera.description(), positionOf(camera), Modes{}),
      m_device(camera)
{
}

QtCaptureDevice::~QtCaptureDevice()
{
    // The camera object belongs to the main thread, wherever the device goes.
    if (m_camera)
        m_camera->deleteLater();
}

// Const because capabilities() is const and needs the camera, hence the mutable member. The new
// object has no parent, so the destructor has to release it. If it is deleted elsewhere, the
// QPointer turns null and the next call makes a new one.
QCamera* QtCaptureDevice::camera() const
{
    if (!m_camera)
        m_camera = new QCamera(m_device);
    return m_camera;
}

// The presets that name a size match exactly or give nothing. Medium, High and Photo fall back to
// an end of the sorted list, so they give a size whenever the camera reports at least one format.
std::optional<QSize> QtCaptureDevice::sizeForPreset(SessionPreset preset) const
{
    // Formats can share a resolution and differ in pixel format or frame rate, so each size is
    // kept once.
    QList<QSize> sizes;
    for (const QCameraFormat& format : m_device.videoFormats())
        if (!sizes.contains(format.resolution()))
            sizes.append(format.resolution());
    // The cases below rely on this ascending order: front() is the smallest picture and back() the
    // largest.
    std::sort(sizes.begin(), sizes.end(), [](QSize a, QSize b) { return area(a) < area(b); });
    // Has to precede the switch, because front() and back() need a non-empty list.
    if (sizes.isEmpty())
        return std::nullopt;
    const auto exactly = [&](QSize wanted) -> std::optional<QSize> {
        return sizes.contains(wanted) ? std::optional<QSize>(wanted) : std::nullopt;
    };
    switch (preset) {
    case SessionPreset::Preset640x480:
        return exactly({640, 480});
    case SessionPreset::Preset1280x720:
        return exactly({1280, 720});
    case SessionPreset::Preset1920x1080:
        return exactly({1920, 1080});
    case SessionPreset::Medium: {
        // The smallest picture at least 480 wide.
        const auto found = std::find_if(sizes.begin(), sizes.end(), [](QSize s) { return s.width() >= 480; });
        // With 320x240, 640x480 and 1280x720 this picks 640x480. With 320x240 alone nothing is
        // wide enough, and the largest size, again 320x240, is used.
        return found != sizes.end() ? *found : sizes.back();
    }
    case SessionPreset::High: {
        // The largest picture up to full HD.
        std::optional<QSize> best;
        // Sizes come in ascending area, so a later match replaces an earlier one: 640x480,
        // 1280x720 and 3840x2160 end with 1280x720.
        for (QSize s : std::as_const(sizes))
            if (s.width() <= 1920)
                best = s;
        // When no size passes the width limit, the smallest one is taken instead.
        return best ? best : sizes.front();
    }
    case SessionPreset::Photo:
        return sizes.back();
    }
    return std::nullopt;
}

// Looks the camera up in the current device list, since the stored description outlives an
// unplugged camera. The reason is written only on refusal, and why must then point to a string.
bool QtCaptureDevice::canCreateInput(QString* why) const
{
    if (QMediaDevices::videoInputs().contains(m_device))
        return true;
    *why = QStringLiteral("the camera %1 is no longer connected").arg(localizedName());
    return false;
}

// The source gets a plain pointer and does not own the camera. It guards that pointer itself, so
// either object may go first.
std::unique_ptr<detail::VideoSource> QtCaptureDevice::openSource()
{
    return std::make_unique<detail::QtVideoSource>(camera(), m_device);
}

CaptureDevice::Capabilities QtCaptureDevice::capabilities() const
{
    const QCamera* cam = camera();
    const QCamera::Features features = cam->supportedFeatures();
    Capabilities caps;
    // Locking writes a focus distance in applyModes, so manual mode alone is not enough; the
    // camera must also accept a distance. Exposure time and colour temperature follow the same
    // rule below.
    if (cam->isFocusModeSupported(QCamera::FocusModeManual) && features.testFlag(QCamera::Feature::FocusDistance))
        caps.focusModes.append(FocusMode::Locked);
    if (cam->isFocusModeSupported(QCamera::FocusModeAuto)) {
        // One-shot focus depends on a chosen point. A camera with automatic focus but no custom
        // point offers continuous focus alone.
        if (features.testFlag(QCamera::Feature::CustomFocusPoint))
            caps.focusModes.append(FocusMode::AutoFocus);
        caps.focusModes.append(FocusMode::ContinuousAutoFocus);
    }
    caps.focusPointOfInterest = features.testFlag(QCamera::Feature::CustomFocusPoint);
    if (cam->isExposureModeSupported(QCamera::ExposureManual) && features.testFlag(QCamera::Feature::ManualExposureTime))
        caps.exposureModes.append(ExposureMode::Locked);
    if (cam->isExposureModeSupported(QCamera::ExposureAuto))
        caps.exposureModes.append(ExposureMode::ContinuousAutoExposure);
    if (cam->isWhiteBalanceModeSupported(QCamera::WhiteBalanceManual) && features.testFlag(QCamera::Feature::ColorTemperature))
        caps.whiteBalanceModes.append(WhiteBalanceMode::Locked);
    if (cam->isWhiteBalanceModeSupported(QCamera::WhiteBalanceAuto))
        caps.whiteBalanceModes.append(WhiteBalanceMode::ContinuousAutoWhiteBalance);
    // A camera that can only switch its flash off has none.
    if (cam->isFlashModeSupported(QCamera::FlashOn) || cam->isFlashModeSupported(QCamera::FlashAuto)) {
        for (const auto& [ours, theirs] : {std::pair{FlashMode::Off, QCamera::FlashOff}, std::pair{FlashMode::On, QCamera::FlashOn},
                                           std::pair{FlashMode::Auto, QCamera::FlashAuto}})
            if (cam->isFlashModeSupported(theirs))
                caps.flashModes.append(ours);
    }
    return caps;
}

void QtCaptureDevice::applyModes(const Modes& modes)
{
    QCamera* cam = camera();
    const Capabilities caps = capabilities();
    if (caps.focusModes.contains(modes.focus)) {
        if (modes.focus == FocusMode::Locked) {
            // The distance is read before the switch and written after it, because QCamera ignores
            // a focus distance outside manual focus mode.
            const float distance = cam->focusDistance();
            cam->setFocusMode(QCamera::FocusModeManual);
            cam->setFocusDistance(distance);
        } else {
            cam->setFocusMode(QCamera::FocusModeAuto);
            // Continuous focus puts the point back to the centre of the normalised picture, so a
            // point left by an earlier one-shot focus does not linger.
            if (caps.focusPointOfInterest)
                cam->setCustomFocusPoint(modes.focus == FocusMode::AutoFocus ? modes.focusPoint : QPointF(0.5, 0.5));
        }
    }
    if (caps.exposureModes.contains(modes.exposure)) {
        if (modes.exposure == ExposureMode::Locked) {
            // The exposure time the camera reports now is written back as the manual one, which
            // holds the current exposure.
            cam->setManualExposureTime(cam->exposureTime());
            cam->setExposureMode(QCamera::ExposureManual);
        } else {
            // Drops a manual time left by an earlier lock before automatic exposure takes over.
            cam->setAutoExposureTime();
            cam->setExposureMode(QCamera::ExposureAuto);
        }
    }
    if (caps.whiteBalanceModes.contains(modes.whiteBalance)) {
        if (modes.whiteBalance == WhiteBalanceMode::Locked) {
            cam->setColorTemperature(cam->colorTemperature());
            cam->setWhiteBalanceMode(QCamera::WhiteBalanceManual);
        } else {
            cam->setWhiteBalanceMode(QCamera::WhiteBalanceAuto);
        }
    }
    if (caps.flashModes.contains(modes.flash))
        cam->setFlashMode(modes.flash == FlashMode::On   ? QCamera::FlashOn
                          : modes.flash == FlashMode::Auto ? QCamera::FlashAuto
                                                           : QCamera::FlashOff);
}

}  // namespace platform::camera
