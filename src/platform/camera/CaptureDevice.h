#pragma once

#include <QList>
#include <QPointF>
#include <QSize>
#include <QString>
#include <memory>
#include <optional>

#include "platform/camera/CameraTypes.h"

namespace platform::camera {

namespace detail {
class VideoSource;
}

// One camera. Its modes change only while the caller holds the configuration lock,
// and only to modes the camera supports; any other change is logged and ignored.
// Main thread only.
class CaptureDevice : public std::enable_shared_from_this<CaptureDevice> {
public:
    // What a camera can do.
    struct Capabilities {
        QList<FocusMode> focusModes;
        bool focusPointOfInterest = false;
        QList<ExposureMode> exposureModes;
        bool exposurePointOfInterest = false;
        QList<WhiteBalanceMode> whiteBalanceModes;
        QList<FlashMode> flashModes;  // empty: no flash
    };
    // Where a camera is set now.
    struct Modes {
        FocusMode focus = FocusMode::ContinuousAutoFocus;
        QPointF focusPoint{0.5, 0.5};
        ExposureMode exposure = ExposureMode::ContinuousAutoExposure;
        QPointF exposurePoint{0.5, 0.5};
        WhiteBalanceMode whiteBalance = WhiteBalanceMode::ContinuousAutoWhiteBalance;
        FlashMode flash = FlashMode::Off;
    };

    virtual ~CaptureDevice();
    CaptureDevice(const CaptureDevice&) = delete;
    CaptureDevice& operator=(const CaptureDevice&) = delete;

    // The cameras in the order the system lists them (see CameraSystem); none for audio.
    static QList<std::shared_ptr<CaptureDevice>> devicesWithMediaType(MediaType type);
    // The first of them, or null when there is none.
    static std::shared_ptr<CaptureDevice> defaultDeviceWithMediaType(MediaType type);

    QString uniqueID() const { return m_uniqueID; }
    QString localizedName() const { return m_name; }
    DevicePosition position() const { return m_position; }
    bool hasMediaType(MediaType type) const { return type == MediaType::Video; }

    // False (with the reason) when the camera is in use elsewhere or refuses.
    bool lockForConfiguration(QString* error = nullptr);
    void unlockForConfiguration();
    bool isLockedForConfiguration() const { return m_locked; }

    bool isFocusModeSupported(FocusMode mode) const;
    FocusMode focusMode() const { return m_modes.focus; }
    void setFocusMode(FocusMode mode);
    bool isFocusPointOfInterestSupported() const;
    QPointF focusPointOfInterest() const { return m_modes.focusPoint; }
    // (0, 0) is the top left of the sensor's landscape picture, (1, 1) its bottom right.
    void setFocusPointOfInterest(QPointF point);

    bool isExposureModeSupported(ExposureMode mode) const;
    ExposureMode exposureMode() const { return m_modes.exposure; }
    void setExposureMode(ExposureMode mode);
    bool isExposurePointOfInterestSupported() const;
    QPointF exposurePointOfInterest() const { return m_modes.exposurePoint; }
    void setExposurePointOfInterest(QPointF point);

    bool isWhiteBalanceModeSupported(WhiteBalanceMode mode) const;
    WhiteBalanceMode whiteBalanceMode() const { return m_modes.whiteBalance; }
    void setWhiteBalanceMode(WhiteBalanceMode mode);

    bool hasFlash() const;
    bool isFlashModeSupported(FlashMode mode) const;
    FlashMode flashMode() const { return m_modes.flash; }
    void setFlashMode(FlashMode mode);

    // The sensor's picture size for a preset; none when the camera does not offer it.
    virtual std::optional<QSize> sizeForPreset(SessionPreset preset) const = 0;
    // Whether the camera turns with the screen (a phone camera does, a desk camera not).
    virtual bool supportsVideoOrientation() const = 0;
    // False, with the reason, when no device input can be made for the camera now.
    virtual bool canCreateInput(QString* why) const;
    // Opens the camera's picture; the session does this when it starts running.
    virtual std::unique_ptr<detail::VideoSource> openSource() = 0;

protected:
    CaptureDevice(QString uniqueID, QString name, DevicePosition position, Modes initial);

    virtual Capabilities capabilities() const = 0;
    // False, with the reason, when the camera will not be configured now.
    virtual bool grantConfigurationLock(QString* why);
    // Carries accepted modes to the camera itself.
    virtual void applyModes(const Modes& modes);

private:
    template <typename Mode>
    bool acceptsChange(const char* what, bool supported, Mode mode) const;
    void changed();

    QString m_uniqueID;
    QString m_name;
    DevicePosition m_position;
    Modes m_modes;
    bool m_locked = false;
};

}  // namespace platform::camera
