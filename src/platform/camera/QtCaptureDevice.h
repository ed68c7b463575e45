#pragma once

#include <QCameraDevice>
#include <QPointer>

#include "platform/camera/CaptureDevice.h"

class QCamera;

namespace platform::camera {

// A real camera through Qt Multimedia. Qt has no one-shot exposure or white balance
// and no exposure point, so those are never offered; its automatic focus at a chosen
// point stands in for the one-shot focus. A desk camera does not turn with the
// screen, so its stills keep the sensor's orientation.
class QtCaptureDevice final : public CaptureDevice {
public:
    explicit QtCaptureDevice(const QCameraDevice& camera);
    ~QtCaptureDevice() override;

    std::optional<QSize> sizeForPreset(SessionPreset preset) const override;
    bool supportsVideoOrientation() const override { return false; }
    bool canCreateInput(QString* why) const override;
    std::unique_ptr<detail::VideoSource> openSource() override;

protected:
    Capabilities capabilities() const override;
    void applyModes(const Modes& modes) override;

private:
    QCamera* camera() const;

    QCameraDevice m_device;
    mutable QPointer<QCamera> m_camera;  // made on first use, on the main thread
};

}  // namespace platform::camera
