#pragma once

#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <memory>
#include <optional>

#include "capture/MorvikMoreWidgetProtocol.h"
#include "platform/camera/CameraTypes.h"
#include "platform/camera/VideoPreviewView.h"
#include "platform/device/SleepWatcher.h"
#include "platform/dispatch/Clock.h"
#include "platform/ui/ViewController.h"

class MorvikCaptureMenuInterface;
class MorvikCaptureThread;
class QAbstractButton;
class QLabel;

namespace platform::camera {
class CaptureDevice;
class CaptureSession;
}  // namespace platform::camera

// The capture screen: the live camera picture over the whole screen, with the capture
// menu, the elapsed time, the flip-camera button and an overlay that dims the screen
// during long captures. It runs a camera session at the preset the "captureresolution"
// setting names, focuses and exposes where the user touches, stops a capture when the
// battery runs low, pauses it on a memory warning, keeps the display awake, and owns
// the capture thread while a capture exists. Main thread.
class MorvikCaptureViewController : public platform::ViewController, public MorvikMoreWidgetProtocol {
    Q_OBJECT
public:
    static constexpr double dimDelay = 60.0;
    static constexpr double dimDuration = 0.5;
    static constexpr double longPressDuration = 1.0;
    static constexpr double touchAdjustHintInterval = 4.0;
    static constexpr double lowBatteryLevel = 0.05;
    static constexpr int flipMargin = 12;           // the flip button from the right edge
    static constexpr int elapsedLabelWidth = 180;   // the least width of the elapsed label

    // Loads "ViewCapture".
    explicit MorvikCaptureViewController(QObject* parent = nullptr);
    ~MorvikCaptureViewController() override;

    // Outlets. The menu is reached through its interface; null until the menu exists.
    QWidget* previewContainer() const;
    QWidget* captureMenuView() const;
    MorvikCaptureMenuInterface* captureMenu() const;
    QLabel* elapsedTimeLabel() const;
    QAbstractButton* flipCameraButton() const;
    QWidget* dimView() const;

    const std::shared_ptr<platform::camera::CaptureSession>& captureSession() const { return m_captureSession; }
    platform::camera::VideoPreviewView* previewLayer() const { return m_previewLayer; }
    const std::shared_ptr<platform::camera::CaptureDevice>& videoDevice() const { return m_videoDevice; }
    bool isUsingFrontCamera() const { return m_isUsingFrontCamera; }

    // Set by the capture menu when it starts a capture, cleared by its Stop. While
    // set, the system waits for a pause and its last frame before it sleeps.
    const std::shared_ptr<MorvikCaptureThread>& captureThread() const { return m_captureThread; }
    void setCaptureThread(std::shared_ptr<MorvikCaptureThread> thread);

    void setupCaptureSession(bool frontCamera);
    void flipCameraHandler();
    std::shared_ptr<platform::camera::CaptureDevice> frontFacingCameraIfAvailable();
    // Gives the session the preset for a "captureresolution" value and shows its name
    // on the menu's resolution item.
    void setSessionResolution(const QString& resolution);

    // A point of the screen's view in the camera's point-of-interest space.
    QPointF convertToPointOfInterestFromViewCoordinates(QPointF point) const;
    // The same for a preview of `frame` size showing a port of `aperture` (none: no
    // video port) under `gravity`, mirrored or not.
    static QPointF pointOfInterest(QPointF point, QSizeF frame, std::optional<QSizeF> aperture,
                                   platform::camera::VideoGravity gravity, bool mirrored);
    void adjustByTouch(QPointF point);
    void createTouchedSquare(QPointF point);
    // Positions in the screen's view.
    void handleTapGesture(QPoint point);
    void handleLongPressGesture(QPoint point);

    // The elapsed label takes the width of its text (never more than the room left of
    // the flip button) and is hidden while it has none.
    void fitElapsedTimeLabel();

    void startDimTimer();
    void showDimHandler();
    void hideDimHandler();
    void batteryLevelUpdate(double level);

    void touchAdjustCallback() override;

    // Shared by every capture screen.
    static int dimStage();
    static bool isTouchAdjustMode();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    void didReceiveMemoryWarning() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;
    void willRotateToInterfaceOrientation(platform::InterfaceOrientation orientation, double duration) override;
    void willAnimateRotationToInterfaceOrientation(platform::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(platform::InterfaceOrientation from) override;
    // Escape leaves the screen only while no capture exists: a capture ends by its
    // Stop item, never by a stray key.
    bool goBack() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setupCaptureSession(bool frontCamera, bool fallbackAttempt);
    void addVideoInput(bool frontCamera, bool fallbackAttempt, bool* restarted);
    void replacePreview();
    void dropSession();
    void layoutViews();
    void scheduleDim();
    void cancelDim();
    double fullDim() const;

    std::shared_ptr<platform::camera::CaptureSession> m_captureSession;
    QPointer<platform::camera::VideoPreviewView> m_previewLayer;
    std::shared_ptr<platform::camera::CaptureDevice> m_videoDevice;
    bool m_isUsingFrontCamera = false;
    std::shared_ptr<MorvikCaptureThread> m_captureThread;
    platform::SleepWatcher::DelayToken m_sleepDelay;
    platform::TimerId m_dimTimer = 0;
    bool m_watchingBattery = false;
};
