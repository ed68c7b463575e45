/*
 * Runs the capture screen: a camera preview under a menu bar, a dimming overlay and an
 * elapsed-time label. Each appearance builds a session, chooses camera and preset and starts a new
 * preview; flipping the camera rebuilds it the same way, and leaving drops it. A tap sets focus
 * and exposure in touch-adjust mode, otherwise toggles the menu if the screen is not dimmed, and
 * in both cases restarts the dim countdown. While a capture thread is held here, rotation and
 * going back are refused; a low battery stops that capture and a memory warning pauses it.
 */
#include "capture/MorvikCaptureViewController.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QPixmap>

#include "capture/MorvikCaptureMenu.h"
#include "capture/MorvikCaptureMenuInterface.h"
#include "capture/MorvikCaptureThread.h"
#include "capture/MorvikWidgetCaptureMore.h"
#include "platform/ui/PressGestures.h"
#include "capture/WidgetAlpha.h"
#include "platform/camera/CaptureDevice.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/camera/CaptureSession.h"
#include "platform/camera/VideoPreviewView.h"
#include "platform/core/Bundle.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/device/Battery.h"
#include "platform/device/IdleTimer.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/ClockAnimation.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetToast.h"

namespace {

using platform::camera::CaptureDevice;
using platform::camera::CaptureDeviceInput;
using platform::camera::CaptureSession;
using platform::camera::SessionPreset;
using platform::camera::VideoGravity;
using platform::camera::VideoOrientation;
using platform::camera::VideoPreviewView;

// Shared by every capture screen, as there is one at a time.
int s_dimStage = 0;  // 0 undimmed, 1 dimmed
// Set by touchAdjustCallback(); cleared when a touch draws its square and when the screen appears.
bool s_touchAdjustMode = false;
// Reads null once the toast is destroyed, so a later touch does not animate a dead widget.
QPointer<MorvikWidgetToast> s_hintToast;
bool s_inputFallback = false;  // the last input was refused: the next session tries High

constexpr double kSquareShrink = 0.3;
constexpr double kSquareHold = 0.65;
constexpr double kSquareFade = 0.25;
constexpr double kMenuReturn = 0.5;

platform::UserDefaults& settings()
{
    return platform::UserDefaults::standard();
}

VideoOrientation previewOrientationFor(platform::InterfaceOrientation orientation)
{
    switch (orientation) {
    case platform::InterfaceOrientation::LandscapeLeft:
        return VideoOrientation::LandscapeLeft;
    case platform::InterfaceOrientation::LandscapeRight:
        return VideoOrientation::LandscapeRight;
    // Upside down shares the portrait preview; shouldAutorotateToInterfaceOrientation() refuses
    // that orientation anyway.
    case platform::InterfaceOrientation::Portrait:
    case platform::InterfaceOrientation::PortraitUpsideDown:
        break;
    }
    return VideoOrientation::Portrait;
}

struct PresetChoice {
    SessionPreset preset;
    // Text for the menu, still to be passed through platform::localized().
    const char* label;
};

// Only "360p" depends on the orientation. An unknown or empty setting gives High, which the menu
// shows as 720p.
PresetChoice presetFor(const QString& resolution, bool portrait)
{
    if (resolution == QLatin1String("360p"))
        return {portrait ? SessionPreset::Preset640x480 : SessionPreset::Medium, "360p"};
    if (resolution == QLatin1String("480p"))
        return {SessionPreset::Preset640x480, "480p"};
    if (resolution == QLatin1String("720p"))
        return {SessionPreset::Preset1280x720, "720p"};
    if (resolution == QLatin1String("1080p"))
        return {SessionPreset::Preset1920x1080, "1080p"};
    if (resolution == QLatin1String("fullsensor"))
        return {SessionPreset::Photo, "Full Sensor"};
    return {SessionPreset::High, "720p"};
}

}  // namespace

MorvikCaptureViewController::MorvikCaptureViewController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewCapture"), parent)
{
    // The interface file's bar of five items is the capture menu.
    MorvikCaptureMenu::registerInterfaceClass();
}

MorvikCaptureViewController::~MorvikCaptureViewController()
{
    // The pending dim callback uses this object, so it is cancelled before the members go.
    cancelDim();
    // Still set only when the screen is destroyed without having disappeared; otherwise
    // viewWillDisappear() has switched the monitoring off.
    if (m_watchingBattery)
        platform::Battery::shared().setMonitoringEnabled(false);
}

QWidget* MorvikCaptureViewController::previewContainer() const
{
    return outlet<QWidget>("previewContainer");
}

QWidget* MorvikCaptureViewController::captureMenuView() const
{
    return outlet<QWidget>("captureMenu");
}

// Gives null when the outlet is missing or its widget does not implement the interface, so callers
// test the result.
MorvikCaptureMenuInterface* MorvikCaptureViewController::captureMenu() const
{
    return dynamic_cast<MorvikCaptureMenuInterface*>(captureMenuView());
}

QLabel* MorvikCaptureViewController::elapsedTimeLabel() const
{
    return outlet<QLabel>("elapsedTimeLabel");
}

QAbstractButton* MorvikCaptureViewController::flipCameraButton() const
{
    return outlet<QAbstractButton>("flipCameraButton");
}

QWidget* MorvikCaptureViewController::dimView() const
{
    return outlet<QWidget>("dimView");
}

void MorvikCaptureViewController::setCaptureThread(std::shared_ptr<MorvikCaptureThread> thread)
{
    m_captureThread = std::move(thread);
    // The old hold goes before anything else, so passing a null thread leaves none behind.
    m_sleepDelay.reset();
    if (!m_captureThread)
        return;
    std::weak_ptr<MorvikCaptureThread> capture = m_captureThread;
    // The predicate is true when the capture is gone or has no still under way. It holds the
    // capture weakly, so the hold does not keep a finished one alive.
    m_sleepDelay = platform::SleepWatcher::shared().holdSleep(
        QStringLiteral("A time-lapse capture is running"), [capture] {
            const std::shared_ptr<MorvikCaptureThread> running = capture.lock();
            return !running || !running->isStillInProgress();
        });
}

int MorvikCaptureViewController::dimStage()
{
    return s_dimStage;
}

bool MorvikCaptureViewController::isTouchAdjustMode()
{
    return s_touchAdjustMode;
}

void MorvikCaptureViewController::viewDidLoad()
{
    QWidget* container = previewContainer();
    // Gesture points arrive in the container's coordinates. The handlers need the view's, which
    // childAt() and the touched square use, hence the mapping in both connections.
    auto* gestures = new platform::PressGestures(container, longPressDuration);
    connect(gestures, &platform::PressGestures::tapped, this,
            [this, container](QPoint at) { handleTapGesture(container->mapTo(view(), at)); });
    connect(gestures, &platform::PressGestures::longPressBegan, this,
            [this, container](QPoint at) { handleLongPressGesture(container->mapTo(view(), at)); });
    // The overlays let touches through to the preview.
    for (QWidget* overlay : {dimView(), static_cast<QWidget*>(elapsedTimeLabel())})
        overlay->setAttribute(Qt::WA_TransparentForMouseEvents);
    WidgetAlpha::set(dimView(), 0.0);
    if (QAbstractButton* flip = flipCameraButton())
        connect(flip, &QAbstractButton::clicked, this, &MorvikCaptureViewController::flipCameraHandler);
    // Later resizes of the view reach layoutViews() through eventFilter(); the call below does the
    // first layout.
    view()->installEventFilter(this);
    layoutViews();
}

void MorvikCaptureViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    platform::IdleTimer::shared().setDisabled(true);
    if (MorvikCaptureMenuInterface* menu = captureMenu())
        menu->adjustLayoutToOrientation(int(interfaceOrientation()));
    // Each appearance starts on the default camera, even if the front one was in use before.
    setupCaptureSession(false);
    WidgetAlpha::set(elapsedTimeLabel(), 0.0);
    platform::Battery& battery = platform::Battery::shared();
    battery.setMonitoringEnabled(true);
    // Without the unique connection, a second appearance with no disappearance between would
    // handle each battery change twice.
    connect(&battery, &platform::Battery::batteryLevelChanged, this, &MorvikCaptureViewController::batteryLevelUpdate,
            Qt::UniqueConnection);
    m_watchingBattery = true;
    s_touchAdjustMode = false;
}

void MorvikCaptureViewController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    platform::IdleTimer::shared().setDisabled(false);
    if (m_captureSession && m_captureSession->isRunning())
        dropSession();
    // Keeps the countdown from dimming a screen that is no longer shown.
    cancelDim();
    platform::Battery& battery = platform::Battery::shared();
    battery.setMonitoringEnabled(false);
    disconnect(&battery, &platform::Battery::batteryLevelChanged, this, &MorvikCaptureViewController::batteryLevelUpdate);
    m_watchingBattery = false;
}

void MorvikCaptureViewController::viewDidUnload()
{
    // Lets go of the capture without stopping it; a running thread holds itself.
    m_captureThread.reset();
    delete m_previewLayer;
    m_captureSession.reset();
    platform::ViewController::viewDidUnload();
}

void MorvikCaptureViewController::setupCaptureSession(bool frontCamera)
{
    setupCaptureSession(frontCamera, false);
}

// Order matters: the session must exist before the preset is set, since setSessionResolution()
// does nothing without one, and the preset comes before the input, so that a fallback attempt has
// moved to High before canAddInput() is asked again.
void MorvikCaptureViewController::setupCaptureSession(bool frontCamera, bool fallbackAttempt)
{
    if (m_captureSession && m_captureSession->isRunning())
        m_captureSession->stopRunning();
    m_captureSession = CaptureSession::create();
    setSessionResolution(settings().stringForKey(QStringLiteral("captureresolution")));

    if (frontCamera) {
        m_videoDevice = frontFacingCameraIfAvailable();
    } else {
        m_videoDevice = CaptureDevice::defaultDeviceWithMediaType(platform::camera::MediaType::Video);
        m_isUsingFrontCamera = false;
    }
    if (m_videoDevice) {
        bool restarted = false;
        addVideoInput(frontCamera, fallbackAttempt, &restarted);
        // The nested attempt has already built, shown and started a session of its own, now in
        // m_captureSession. Going on would replace its preview and start it a second time.
        if (restarted)
            return;
    }
    replacePreview();
    m_captureSession->startRunning();
    // A new preview has no orientation set yet, so it gets the treatment of a rotation, which also
    // lays out the menu.
    willAnimateRotationToInterfaceOrientation(interfaceOrientation(), 0.0);
}

// Needs a non-null m_videoDevice. When no input can be added and no retry follows, the session is
// left without one and the caller still shows and starts it.
void MorvikCaptureViewController::addVideoInput(bool frontCamera, bool fallbackAttempt, bool* restarted)
{
    MorvikWidgetCaptureMore::setDefaultCameraConfiguration(m_videoDevice);
    QString error;
    const std::shared_ptr<CaptureDeviceInput> input = CaptureDeviceInput::deviceInputWithDevice(m_videoDevice, &error);
    if (!input) {
        platform::log(QStringLiteral("Couldn't create video input"));
        return;
    }
    if (!m_captureSession->canAddInput(input)) {
        platform::log(QStringLiteral("Couldn't add video input"));
        // One retry only: the second attempt comes with fallbackAttempt set and gives up. Without
        // this test, an input that is refused each time would recurse without end.
        if (!fallbackAttempt) {
            s_inputFallback = true;
            setupCaptureSession(frontCamera, true);
            *restarted = true;
        }
        return;
    }
    m_captureSession->addInput(input);
}

void MorvikCaptureViewController::replacePreview()
{
    // The newest preview covers the container, so the one before it (and with it the
    // session before) can go.
    delete m_previewLayer;
    QWidget* container = previewContainer();
    m_previewLayer = new VideoPreviewView(m_captureSession, container);
    m_previewLayer->setVideoGravity(VideoGravity::ResizeAspectFill);
    // Presses have to reach the container, which carries the gestures.
    m_previewLayer->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_previewLayer->setGeometry(container->rect());
    m_previewLayer->show();
}

// Expects a session; the caller tests for it.
void MorvikCaptureViewController::dropSession()
{
    m_captureSession->stopRunning();
    delete m_previewLayer;
    m_captureSession.reset();
}

void MorvikCaptureViewController::setSessionResolution(const QString& resolution)
{
    if (!m_captureSession)
        return;
    PresetChoice choice = presetFor(resolution, platform::isPortrait(interfaceOrientation()));
    // Overrides the setting after a refused input: with "1080p" chosen, the retry asks for High
    // and the menu says 720p.
    if (s_inputFallback)
        choice = {SessionPreset::High, "720p"};
    if (m_captureSession->canSetSessionPreset(choice.preset)) {
        m_captureSession->setSessionPreset(choice.preset);
        // Cleared once a preset is accepted, so the next session tries the user's setting again.
        // If the preset is refused, the flag stays set.
        s_inputFallback = false;
    } else {
        // The menu then shows 720p, whatever resolution was asked for.
        choice.label = "720p";
        if (m_captureSession->canSetSessionPreset(SessionPreset::High))
            m_captureSession->setSessionPreset(SessionPreset::High);
    }
    if (MorvikCaptureMenuInterface* menu = captureMenu())
        menu->changeLabelFromMenu(2, platform::localized(choice.label), QString());
}

// Also records which camera was found. Without a front camera the flag stays false, so the flip
// button asks for the front one again and gets the default camera each time.
std::shared_ptr<CaptureDevice> MorvikCaptureViewController::frontFacingCameraIfAvailable()
{
    for (const std::shared_ptr<CaptureDevice>& device :
         CaptureDevice::devicesWithMediaType(platform::camera::MediaType::Video)) {
        if (device->position() == platform::camera::DevicePosition::Front) {
            m_isUsingFrontCamera = true;
            return device;
        }
    }
    m_isUsingFrontCamera = false;
    return CaptureDevice::defaultDeviceWithMediaType(platform::camera::MediaType::Video);
}

void MorvikCaptureViewController::flipCameraHandler()
{
    setupCaptureSession(!m_isUsingFrontCamera);
}

// Uses the clean aperture of the last input's video port. With no session, input or port the
// aperture stays empty, and pointOfInterest() answers with the centre for gravities other than
// Resize.
QPointF MorvikCaptureViewController::convertToPointOfInterestFromViewCoordinates(QPointF point) const
{
    const QWidget* container = previewContainer();
    std::optional<QSizeF> aperture;
    if (m_captureSession && !m_captureSession->inputs().isEmpty())
        if (const auto port = m_captureSession->inputs().back()->videoPort())
            aperture = port->cleanAperture().size();
    const VideoPreviewView* preview = m_previewLayer;
    const VideoGravity gravity = preview ? preview->videoGravity() : VideoGravity::ResizeAspectFill;
    return pointOfInterest(point, container->size(), aperture, gravity, preview && preview->isMirrored());
}

// Maps a point of the view to 0..1 on the sensor. The result's x comes from the view's y, and its
// y runs from the right edge to the left: with Resize, (75, 100) in a 300 x 400 frame gives (0.25,
// 0.75).
QPointF MorvikCaptureViewController::pointOfInterest(QPointF point, QSizeF frame, std::optional<QSizeF> aperture,
                                                     VideoGravity gravity, bool mirrored)
{
    const QPointF centre(0.5, 0.5);
    const double w = frame.width();
    const double h = frame.height();
    double x = point.x();
    const double y = point.y();
    // Undone first, so that the cases below need not know about mirroring.
    if (mirrored)
        x = w - x;
    // The sensor's picture is landscape, so the view's axes change places.
    if (gravity == VideoGravity::Resize)
        return {y / h, 1.0 - x / w};
    // The ratios below divide by the aperture's sides, so an unknown or empty one cannot be used.
    if (!aperture || aperture->isEmpty())
        return centre;
    // Width over height of the picture as it stands upright in the view: a 1600 x 1200 aperture
    // gives 0.75, to be compared with the frame's own ratio.
    const double ra = aperture->height() / aperture->width();
    const double rv = w / h;
    if (gravity == VideoGravity::ResizeAspect) {
        // The frame is wider than the picture, which leaves bars left and right. At 0.75 in a 400
        // x 400 frame the picture is 300 wide with bars of 50: x = 125 gives 1 - 75/300 = 0.75,
        // while x = 20 lies in a bar and gives the centre.
        if (rv > ra) {
            const double x2 = h * ra;
            const double bar = (w - x2) / 2;
            return x >= bar && x <= bar + x2 ? QPointF(y / h, 1.0 - (x - bar) / x2) : centre;
        }
        // Bars above and below: at 0.75 in a 300 x 500 frame the picture is 400 high with bars of
        // 50, so y = 150 gives 100/400 = 0.25.
        const double y2 = w / ra;
        const double bar = (h - y2) / 2;
        return y >= bar && y <= bar + y2 ? QPointF((y - bar) / y2, 1.0 - x / w) : centre;
    }
    // Filling crops instead of leaving bars, so the hidden part is added back. In a 300 x 300
    // frame a 1600 x 1200 aperture is drawn 400 high with 50 cut off at the top, and y = 0 gives
    // 50/400 = 0.125.
    if (rv > ra) {
        const double y2 = aperture->width() * (w / aperture->height());
        return {(y + (y2 - h) / 2) / y2, (w - x) / w};
    }
    // Here the sides are cut: in a 300 x 500 frame the same aperture is drawn 375 wide with 37.5
    // hidden on the left, so x = 0 gives 1 - 37.5/375 = 0.9.
    const double x2 = aperture->height() * (h / aperture->width());
    return {y / h, 1.0 - (x + (x2 - w) / 2) / x2};
}

void MorvikCaptureViewController::adjustByTouch(QPointF point)
{
    // When the device cannot be locked nothing happens, not even the square, and touch-adjust mode
    // stays on.
    if (!m_videoDevice || !m_videoDevice->lockForConfiguration())
        return;
    const QPointF interest = convertToPointOfInterestFromViewCoordinates(point);
    createTouchedSquare(point);
    platform::log(QStringLiteral("Touched point {%1, %2}").arg(interest.x()).arg(interest.y()));
    CaptureDevice& device = *m_videoDevice;
    using platform::camera::ExposureMode;
    using platform::camera::FocusMode;
    // The point is set before the mode, here and for the exposure, so the mode is applied with the
    // new point in place. A camera without support for one of the two still gets the other where
    // it can.
    if (device.isFocusPointOfInterestSupported() && device.isFocusModeSupported(FocusMode::AutoFocus)) {
        device.setFocusPointOfInterest(interest);
        device.setFocusMode(FocusMode::AutoFocus);
    }
    if (device.isFocusModeSupported(FocusMode::AutoFocus)
        && device.isExposureModeSupported(ExposureMode::ContinuousAutoExposure)
        && device.isExposurePointOfInterestSupported()) {
        device.setExposurePointOfInterest(interest);
        device.setExposureMode(ExposureMode::ContinuousAutoExposure);
    }
    // Pairs with the lock at the top; a return added in between would leave the device locked.
    device.unlockForConfiguration();
}

void MorvikCaptureViewController::createTouchedSquare(QPointF point)
{
    if (s_hintToast) {
        s_hintToast->animateOutAndRemove();
        // The toast may live on while it animates out; forgetting it now keeps a second touch from
        // starting that again.
        s_hintToast.clear();
    }
    const QPixmap image(platform::Bundle::pathForResource(QStringLiteral("TapAdjust"), QStringLiteral("png"),
                                                          QStringLiteral("images")));
    auto* square = new QLabel(view());
    square->setObjectName(QStringLiteral("touchedSquare"));
    square->setPixmap(image);
    square->setScaledContents(true);
    square->setAttribute(Qt::WA_TransparentForMouseEvents);
    // The square shrinks in 0.3 s from the image's size to half of it about the touched point,
    // holds for 0.65 s, fades in 0.25 s and then deletes itself.
    QRect full(QPoint(), image.size());
    full.moveCenter(point.toPoint());
    QRect half(QPoint(), image.size() / 2);
    half.moveCenter(point.toPoint());
    square->setGeometry(full);
    square->show();
    square->raise();
    platform::ClockAnimation::animate(
        square, kSquareShrink, {full, half},
        [square](const QVariant& value) {
            // An invalid value would turn into an empty rectangle, so it is skipped.
            if (value.isValid())
                square->setGeometry(value.toRect());
        },
        [square] {
            platform::dispatch::after(kSquareHold, square, [square] {
                WidgetAlpha::animate(square, 0.0, kSquareFade, [square] { square->deleteLater(); });
            });
        });

    s_touchAdjustMode = false;
    MorvikCaptureMenuInterface* menu = captureMenu();
    if (menu && !menu->isVisible()) {
        // Brings back the menu that touchAdjustCallback() slid away. It is looked up and tested
        // again after the wait, since a menu shown in the meantime would be hidden by the toggle.
        platform::dispatch::after(kMenuReturn, this, [this] {
            if (MorvikCaptureMenuInterface* hidden = captureMenu(); hidden && !hidden->isVisible())
                hidden->toggleMenuVisible();
        });
    }
}

void MorvikCaptureViewController::touchAdjustCallback()
{
    if (MorvikCaptureMenuInterface* menu = captureMenu(); menu && menu->isVisible())
        menu->toggleMenuVisible();
    // Set before the toast is made, so the mode works even when there is no toast to show.
    s_touchAdjustMode = true;
    MorvikWidgetToast* toast = MorvikWidgetToast::init();
    if (!toast)
        return;
    toast->setShowInterval(touchAdjustHintInterval);
    if (QLabel* message = toast->messageLabel())
        message->setText(platform::localized("Touch to set the Focus and Exposure"));
    if (QLabel* subMessage = toast->subMessageLabel())
        subMessage->setText(platform::localized("You can also do that by long pressing on the screen"));
    platform::addSubview(view(), toast);
    s_hintToast = toast;
}

// The point is in the view's coordinates. On a dimmed screen outside touch-adjust mode, a tap only
// brightens it: the menu is toggled at stage 0 alone, and the stage is reset after that test.
void MorvikCaptureViewController::handleTapGesture(QPoint point)
{
    if (s_touchAdjustMode) {
        if (m_videoDevice)
            adjustByTouch(point);
    } else if (s_dimStage == 0) {
        const QWidget* container = previewContainer();
        // Only a hit on the preview container or something inside it toggles the menu, not one on
        // another control.
        const QWidget* hit = view()->childAt(point);
        MorvikCaptureMenuInterface* menu = captureMenu();
        if (menu && hit && (hit == container || container->isAncestorOf(hit)))
            menu->toggleMenuVisible();
    }
    hideDimHandler();
}

void MorvikCaptureViewController::handleLongPressGesture(QPoint point)
{
    // During a capture, focus and exposure may be changed only while it is paused; with no capture
    // the press goes through.
    if (m_captureThread && !m_captureThread->isPaused())
        return;
    adjustByTouch(point);
}

// Restarts the countdown without touching the overlay, unlike hideDimHandler(), which also fades
// it out.
void MorvikCaptureViewController::startDimTimer()
{
    s_dimStage = 0;
    cancelDim();
    scheduleDim();
}

// Dims in two steps, one countdown apart. With a brightness of 40 the full dim is 0.6: the first
// call goes to 0.3 and schedules the second, which goes to 0.6 and schedules nothing more.
void MorvikCaptureViewController::showDimHandler()
{
    const double dim = fullDim();
    if (s_dimStage == 1) {
        WidgetAlpha::animate(dimView(), dim, dimDuration);
        return;
    }
    s_dimStage = 1;
    scheduleDim();
    WidgetAlpha::animate(dimView(), dim * 0.5, dimDuration);
}

void MorvikCaptureViewController::hideDimHandler()
{
    cancelDim();
    WidgetAlpha::animate(dimView(), 0.0, dimDuration);
    s_dimStage = 0;
    scheduleDim();
}

// Overwrites m_dimTimer, so an earlier timer must have fired or been cancelled; otherwise its id
// is lost and cancelDim() cannot reach it.
void MorvikCaptureViewController::scheduleDim()
{
    m_dimTimer = platform::dispatch::after(dimDelay, this, [this] {
        // Cleared before the handler runs, because showDimHandler() may store a new timer here
        // that a later reset would wipe out.
        m_dimTimer = 0;
        showDimHandler();
    });
}

void MorvikCaptureViewController::cancelDim()
{
    // Zero means no timer is pending. The exchange clears the id along with the cancel, so a
    // repeated call does nothing.
    if (m_dimTimer)
        platform::Clock::current().cancel(std::exchange(m_dimTimer, 0));
}

double MorvikCaptureViewController::fullDim() const
{
    // As the setting's percentage in single precision: 100 never dims, 0 ends in black.
    const float brightness = float(settings().integerForKey(QStringLiteral("capturebrightness")));
    return double(1.0f - brightness / 100.0f);
}

void MorvikCaptureViewController::batteryLevelUpdate(double level)
{
    // An unknown level (-1) is not a low one.
    if (level >= 0.0 && level < lowBatteryLevel && m_captureThread)
        m_captureThread->stopCaptureHandler();
}

void MorvikCaptureViewController::didReceiveMemoryWarning()
{
    // Paused rather than stopped, so the project stays open and the capture can be continued.
    if (m_captureThread && m_captureThread->isCapturing())
        m_captureThread->setCapturePaused(true);
    platform::ViewController::didReceiveMemoryWarning();
}

bool MorvikCaptureViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation)
{
    // Rotation is locked while a capture is held, as the thread gives its orientation to the
    // camera connection only once, at its start.
    return !m_captureThread && orientation != platform::InterfaceOrientation::PortraitUpsideDown;
}

void MorvikCaptureViewController::willRotateToInterfaceOrientation(platform::InterfaceOrientation, double)
{
    // A menu that is slid away is also made transparent, so it does not show while the layout
    // turns; didRotateFromInterfaceOrientation() undoes this.
    if (MorvikCaptureMenuInterface* menu = captureMenu(); menu && !menu->isVisible())
        WidgetAlpha::set(captureMenuView(), 0.0);
}

void MorvikCaptureViewController::willAnimateRotationToInterfaceOrientation(platform::InterfaceOrientation orientation,
                                                                            double)
{
    // There may be no preview yet, but the menu is laid out all the same.
    if (VideoPreviewView* preview = m_previewLayer) {
        if (preview->isOrientationSupported())
            preview->setOrientation(previewOrientationFor(orientation));
        preview->setGeometry(previewContainer()->rect());
    }
    if (MorvikCaptureMenuInterface* menu = captureMenu())
        menu->adjustLayoutToOrientation(int(orientation));
}

void MorvikCaptureViewController::didRotateFromInterfaceOrientation(platform::InterfaceOrientation)
{
    // A menu hidden before the turn gets its opacity back and slides in, so it is in view after
    // the rotation.
    if (MorvikCaptureMenuInterface* menu = captureMenu(); menu && !menu->isVisible()) {
        WidgetAlpha::set(captureMenuView(), 1.0);
        menu->toggleMenuVisible();
    }
}

bool MorvikCaptureViewController::goBack()
{
    // Answers true without asking the base class, so the screen stays while a capture thread is
    // held.
    if (m_captureThread)
        return true;
    return platform::ViewController::goBack();
}

bool MorvikCaptureViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::Resize)
        layoutViews();
    // The event is passed on in any case, so watching for resizes swallows nothing.
    return platform::ViewController::eventFilter(watched, event);
}

void MorvikCaptureViewController::layoutViews()
{
    // The picture and its overlay fill the screen; the label stays centred and the
    // flip button at the right, each at the height the menu gives it.
    const QRect bounds = view()->rect();
    previewContainer()->setGeometry(bounds);
    dimView()->setGeometry(bounds);
    // Still null in the first call, from viewDidLoad(), which comes before a session is built.
    if (m_previewLayer)
        m_previewLayer->setGeometry(previewContainer()->rect());
    // The menu follows the window on every resize, not only when it turns.
    if (MorvikCaptureMenuInterface* menu = captureMenu())
        menu->adjustLayoutToOrientation(int(interfaceOrientation()));
    QAbstractButton* flip = flipCameraButton();
    flip->move(bounds.width() - flip->width() - flipMargin, flip->y());
    // Comes after the flip button has moved, because the label's room is measured from the
    // button's left edge.
    fitElapsedTimeLabel();
}

// Expects the flip button in its final place. Taking a margin of 10, a view 320 wide, the button
// at 250 and a label of 200: the right end is 240 and the room 230, so the label keeps its width.
// Centred at 60 it would run to 260, under the button, so it starts at 40 instead.
void MorvikCaptureViewController::fitElapsedTimeLabel()
{
    QLabel* label = elapsedTimeLabel();
    const QAbstractButton* flip = flipCameraButton();
    if (!label || !flip)
        return;
    // An empty text hides the label, so no blank box lies over the preview.
    label->setVisible(!label->text().isEmpty());
    // Centred; in a narrow window it moves left, off the flip button, rather than cut.
    constexpr int textPadding = 24;
    const int viewWidth = view()->width();
    const int rightEnd = flip->x() - flipMargin;
    // Kept from going negative in a very narrow window, as it bounds the label's width.
    const int room = std::max(0, rightEnd - flipMargin);
    const int wanted = label->fontMetrics().horizontalAdvance(label->text()) + textPadding;
    // At least the usual width, more for a long text, and no more than the room there is.
    const int width = std::min(room, std::max(wanted, elapsedLabelWidth));
    const int x = std::max(flipMargin, std::min((viewWidth - width) / 2, rightEnd - width));
    label->setGeometry(x, label->y(), width, label->height());
}
