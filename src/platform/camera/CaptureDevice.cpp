/*
 * Keeps a camera's identity, its configuration lock and its current modes, and leaves the
 * camera-specific parts to subclasses. Each setter follows one path: a query on capabilities()
 * says whether the change is supported, acceptsChange checks that and the lock, the value is
 * stored in m_modes, and changed() passes the modes to applyModes. A caller therefore locks first,
 * sets modes, then unlocks.
 */
#include "platform/camera/CaptureDevice.h"

#include "platform/camera/CameraSystem.h"
#include "platform/camera/VideoSource.h"
#include "platform/core/Log.h"

namespace platform::camera {

// The initial modes are stored without a call to applyModes, because a virtual call made during
// construction would not reach the subclass.
CaptureDevice::CaptureDevice(QString uniqueID, QString name, DevicePosition position, Modes initial)
    : m_uniqueID(std::move(uniqueID)), m_name(std::move(name)), m_position(position), m_modes(initial)
{
}

CaptureDevice::~CaptureDevice() = default;

QList<std::shared_ptr<CaptureDevice>> CaptureDevice::devicesWithMediaType(MediaType type)
{
    return type == MediaType::Video ? CameraSystem::videoDevices() : QList<std::shared_ptr<CaptureDevice>>{};
}

std::shared_ptr<CaptureDevice> CaptureDevice::defaultDeviceWithMediaType(MediaType type)
{
    // The default is simply the first camera listed, so the order that CameraSystem gives decides
    // it.
    const QList<std::shared_ptr<CaptureDevice>> devices = devicesWithMediaType(type);
    return devices.isEmpty() ? nullptr : devices.front();
}

bool CaptureDevice::lockForConfiguration(QString* error)
{
    // The lock is the process's: locking again while locked is granted.
    QString why;
    // While the lock is held, the short circuit keeps the subclass from being asked again. Locks
    // are not counted: after two locks, a single unlock releases the device.
    if (m_locked || grantConfigurationLock(&why)) {
        m_locked = true;
        return true;
    }
    if (error)
        *error = why;
    return false;
}

void CaptureDevice::unlockForConfiguration()
{
    m_locked = false;
}

// By default the lock is granted to whoever asks; a subclass overrides this to refuse and give a
// reason.
bool CaptureDevice::grantConfigurationLock(QString*)
{
    return true;
}

void CaptureDevice::applyModes(const Modes&) {}

bool CaptureDevice::canCreateInput(QString*) const
{
    return true;
}

// Gate shared by the setters. The lock is checked before support, so an unsupported mode set
// without the lock is logged as a missing lock. The mode serves only the log message, where the
// enum's number is shown, such as 2 for a continuous mode.
template <typename Mode>
bool CaptureDevice::acceptsChange(const char* what, bool supported, Mode mode) const
{
    if (!m_locked) {
        log(QStringLiteral("Camera %1: %2 %3 set without the configuration lock; ignored")
                .arg(m_name, QLatin1String(what)).arg(static_cast<int>(mode)));
        return false;
    }
    if (!supported) {
        log(QStringLiteral("Camera %1: %2 %3 is not supported; ignored")
                .arg(m_name, QLatin1String(what)).arg(static_cast<int>(mode)));
        return false;
    }
    return true;
}

void CaptureDevice::changed()
{
    // The whole set goes out after a single change, so an override of applyModes also receives the
    // values that stayed the same.
    applyModes(m_modes);
}

bool CaptureDevice::isFocusModeSupported(FocusMode mode) const
{
    return capabilities().focusModes.contains(mode);
}

void CaptureDevice::setFocusMode(FocusMode mode)
{
    if (!acceptsChange("focus mode", isFocusModeSupported(mode), mode))
        return;
    m_modes.focus = mode;
    changed();
}

bool CaptureDevice::isFocusPointOfInterestSupported() const
{
    return capabilities().focusPointOfInterest;
}

void CaptureDevice::setFocusPointOfInterest(QPointF point)
{
    // A point has no mode number, so 0 fills that place in the log message. Setting the point
    // leaves the focus mode as it was.
    if (!acceptsChange("focus point", isFocusPointOfInterestSupported(), 0))
        return;
    m_modes.focusPoint = point;
    changed();
}

bool CaptureDevice::isExposureModeSupported(ExposureMode mode) const
{
    return capabilities().exposureModes.contains(mode);
}

void CaptureDevice::setExposureMode(ExposureMode mode)
{
    if (!acceptsChange("exposure mode", isExposureModeSupported(mode), mode))
        return;
    m_modes.exposure = mode;
    changed();
}

bool CaptureDevice::isExposurePointOfInterestSupported() const
{
    return capabilities().exposurePointOfInterest;
}

void CaptureDevice::setExposurePointOfInterest(QPointF point)
{
    if (!acceptsChange("exposure point", isExposurePointOfInterestSupported(), 0))
        return;
    m_modes.exposurePoint = point;
    changed();
}

bool CaptureDevice::isWhiteBalanceModeSupported(WhiteBalanceMode mode) const
{
    return capabilities().whiteBalanceModes.contains(mode);
}

void CaptureDevice::setWhiteBalanceMode(WhiteBalanceMode mode)
{
    if (!acceptsChange("white balance mode", isWhiteBalanceModeSupported(mode), mode))
        return;
    m_modes.whiteBalance = mode;
    changed();
}

bool CaptureDevice::hasFlash() const
{
    // The flash exists only through its modes: a camera that lists even FlashMode::Off alone
    // counts as having one.
    return !capabilities().flashModes.isEmpty();
}

bool CaptureDevice::isFlashModeSupported(FlashMode mode) const
{
    return capabilities().flashModes.contains(mode);
}

void CaptureDevice::setFlashMode(FlashMode mode)
{
    if (!acceptsChange("flash mode", isFlashModeSupported(mode), mode))
        return;
    m_modes.flash = mode;
    changed();
}

}  // namespace platform::camera
