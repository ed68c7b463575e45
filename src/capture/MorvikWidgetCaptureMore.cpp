/*
 * Shows a camera's modes as groups of buttons and writes the user's choice back to the device. On
 * load, a table ties buttons found by name to a group and a mode. The owner then passes the camera
 * to checkValidSettings, which enables buttons, and to selectCurrentModes, which checks those of
 * the present modes and remembers the camera. Later presses of mode buttons only move the checks;
 * the device is written when the panel closes with code 1. The remembered camera is one weak
 * pointer for the whole file, so without selectCurrentModes there is nothing for Set to configure.
 */
#include "capture/MorvikWidgetCaptureMore.h"

#include <QLabel>
#include <QPushButton>

#include "platform/camera/CaptureDevice.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "util/MorvikGeneralUtils.h"
#include "widgets/MorvikStyleLoader.h"

namespace {

using platform::camera::CaptureDevice;
using platform::camera::ExposureMode;
using platform::camera::FlashMode;
using platform::camera::FocusMode;
using platform::camera::WhiteBalanceMode;

// Unscoped, so that a value converts by itself to the int group that ModeButton and the helpers
// below take.
enum Group { Exposure, Focus, Flash, WhiteBalance };

// The mode is kept as an int because each group has its own enum type; the group tells which enum
// to cast it back to.
struct ButtonMode {
    const char* name;
    Group group;
    int mode;
};

// In the order a group's choice is applied: auto, continuous, locked (flash: auto, off, on).
constexpr ButtonMode kButtonModes[] = {
    {"exposureAuto", Exposure, int(ExposureMode::AutoExpose)},
    {"exposureContinuous", Exposure, int(ExposureMode::ContinuousAutoExposure)},
    {"exposureLocked", Exposure, int(ExposureMode::Locked)},
    {"focusAuto", Focus, int(FocusMode::AutoFocus)},
    {"focusContinuous", Focus, int(FocusMode::ContinuousAutoFocus)},
    {"focusLocked", Focus, int(FocusMode::Locked)},
    {"flashAuto", Flash, int(FlashMode::Auto)},
    {"flashOff", Flash, int(FlashMode::Off)},
    {"flashOn", Flash, int(FlashMode::On)},
    {"whiteBalanceAuto", WhiteBalance, int(WhiteBalanceMode::AutoWhiteBalance)},
    {"whiteBalanceContinuous", WhiteBalance, int(WhiteBalanceMode::ContinuousAutoWhiteBalance)},
    {"whiteBalanceLocked", WhiteBalance, int(WhiteBalanceMode::Locked)},
};

// The camera the open panel configures: one panel at a time, and it does not own it.
std::weak_ptr<CaptureDevice> configured;

}  // namespace

MorvikWidgetCaptureMore::MorvikWidgetCaptureMore(QWidget* parent) : MorvikModalPanel(parent) {}

MorvikWidgetCaptureMore* MorvikWidgetCaptureMore::init()
{
    // The file's last object, which is its only one.
    return MorvikStyleLoader::load<MorvikWidgetCaptureMore>(interfaceFile, 0);
}

void MorvikWidgetCaptureMore::setDefaultCameraConfiguration(const std::shared_ptr<CaptureDevice>& camera)
{
    // Nothing between this check and the unlock at the end returns early, so a lock taken here is
    // released.
    if (!camera || !camera->lockForConfiguration())
        return;
    // Each mode is asked for on its own, so a camera without a flash still gets the other three
    // defaults.
    if (camera->isFlashModeSupported(FlashMode::Off))
        camera->setFlashMode(FlashMode::Off);
    if (camera->isExposureModeSupported(ExposureMode::ContinuousAutoExposure))
        camera->setExposureMode(ExposureMode::ContinuousAutoExposure);
    if (camera->isWhiteBalanceModeSupported(WhiteBalanceMode::ContinuousAutoWhiteBalance))
        camera->setWhiteBalanceMode(WhiteBalanceMode::ContinuousAutoWhiteBalance);
    if (camera->isFocusModeSupported(FocusMode::ContinuousAutoFocus))
        camera->setFocusMode(FocusMode::ContinuousAutoFocus);
    camera->unlockForConfiguration();
}

std::shared_ptr<CaptureDevice> MorvikWidgetCaptureMore::configuredCamera()
{
    // Also null once the camera's owners have released it, as the weak pointer does not keep it
    // alive.
    return configured.lock();
}

void MorvikWidgetCaptureMore::setDelegate(MorvikMoreWidgetProtocol* delegate)
{
    m_delegate.set(delegate);
}

void MorvikWidgetCaptureMore::checkValidSettings(const std::shared_ptr<CaptureDevice>& camera)
{
    // A null camera disables every mode button; the test comes first so that the camera is not
    // dereferenced then.
    for (const ModeButton& b : std::as_const(m_modeButtons))
        b.button->setEnabled(camera && supports(*camera, b.group, b.mode));
    if (m_touchAdjust)
        m_touchAdjust->setEnabled(camera && camera->isFocusPointOfInterestSupported()
                                  && camera->isFocusModeSupported(FocusMode::AutoFocus)
                                  && camera->isExposureModeSupported(ExposureMode::ContinuousAutoExposure));
}

void MorvikWidgetCaptureMore::selectCurrentModes(const std::shared_ptr<CaptureDevice>& camera)
{
    // Replaced even by null, so a later Set cannot reach the camera of an earlier call. The checks
    // stay as they were in that case.
    configured = camera;
    if (!camera)
        return;
    // A present mode the camera cannot choose (the fixed lens of a camera without
    // focus reads as locked) shows selected, but stays disabled.
    for (const ModeButton& b : std::as_const(m_modeButtons))
        b.button->setChecked(currentMode(*camera, b.group) == b.mode);
}

// Exclusivity is kept by hand and within one group: pressing flashOn unchecks flashAuto, flashOff
// and flashOn itself, then checks flashOn again, while the exposure, focus and white-balance
// choices stay.
void MorvikWidgetCaptureMore::selectModeHandler(QAbstractButton* button)
{
    if (const ModeButton* chosen = modeButtonFor(button)) {
        for (const ModeButton& b : std::as_const(m_modeButtons))
            if (b.group == chosen->group)
                b.button->setChecked(false);
    }
    // Has to follow the loop, which unchecks the pressed button too. It also restores a checkable
    // button pressed while selected, which Qt has toggled off before clicked arrives, so the group
    // keeps a choice.
    button->setChecked(true);
}

void MorvikWidgetCaptureMore::dismissWithAction(QAbstractButton* button)
{
    // A second press while the panel is closing is dropped, so the modes are not applied twice nor
    // the delegate called twice.
    if (isClosing())
        return;
    // A button without the property reads as 0, which closes the panel without applying anything.
    const int code = button->property("tag").toInt();
    if (code == 1) {
        // Must come before the reset below, as it takes the camera from the same weak pointer.
        setNewConfiguration();
    } else if (code == 2) {
        platform::log(QStringLiteral("Ajudsting by touch"));
        // The callback runs before the reset, so configuredCamera() can still give the camera
        // inside it.
        if (MorvikMoreWidgetProtocol* delegate = m_delegate.get())
            delegate->touchAdjustCallback();
    }
    configured.reset();
    animateOutAndRemove();
}

void MorvikWidgetCaptureMore::setNewConfiguration()
{
    // The strong reference keeps the camera alive from here until after it is unlocked.
    const std::shared_ptr<CaptureDevice> camera = configured.lock();
    if (!camera || !camera->lockForConfiguration())
        return;
    // At most one mode is applied per group, and the groups follow this order, not the order of
    // the presses.
    for (int group : {Exposure, Focus, Flash, WhiteBalance}) {
        for (const ModeButton& b : std::as_const(m_modeButtons)) {
            // A checked button may stand for a mode the camera reports but cannot be set to. With
            // focusLocked checked on a fixed lens, the test fails, the Focus group ends without a
            // call and the other groups are still applied.
            if (b.group == group && b.button->isChecked() && supports(*camera, group, b.mode)) {
                applyMode(*camera, group, b.mode);
                break;
            }
        }
    }
    camera->unlockForConfiguration();
}

void MorvikWidgetCaptureMore::awakeFromInterfaceFile()
{
    MorvikModalPanel::awakeFromInterfaceFile();
    for (const ButtonMode& entry : kButtonModes) {
        auto* button = findChild<QPushButton*>(QString::fromLatin1(entry.name));
        if (!button) {
            platform::log(QStringLiteral("%1 lacks the button %2").arg(QLatin1String(interfaceFile), QLatin1String(entry.name)));
            // A missing button costs only its own mode; the rest of the panel is still wired.
            continue;
        }
        m_modeButtons.append({button, entry.group, entry.mode});
        // The panel is the connection's context, so the lambda is not called once the panel is
        // destroyed.
        connect(button, &QPushButton::clicked, this, [this, button] { selectModeHandler(button); });
    }
    m_touchAdjust = findChild<QPushButton*>(QStringLiteral("touchAdjust"));
    // Relies on m_touchAdjust being looked up just before. The three share one handler, which
    // tells them apart by tag.
    for (QPushButton* button : {findChild<QPushButton*>(QStringLiteral("commitButton")), m_touchAdjust,
                                findChild<QPushButton*>(QStringLiteral("cancelButton"))})
        if (button)
            connect(button, &QPushButton::clicked, this, [this, button] { dismissWithAction(button); });
    setTexts();
}

void MorvikWidgetCaptureMore::setTexts()
{
    const std::pair<const char*, const char*> texts[] = {
        {"contentTitle", "More Settings"}, {"exposureTitle", "Exposure"}, {"focusTitle", "Focus"},
        {"flashTitle", "Flash"},           {"whiteBalanceTitle", "White Balance"}, {"setTitle", "Set"},
        {"dismissTitle", "Dismiss"},       {"touchAdjustLabel", "Touch Adjust"},
    };
    for (const auto& [name, text] : texts)
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name)))
            label->setText(platform::localized(text));
    // Follows the loop so that the label already holds its localized text when its font is
    // resized.
    if (auto* label = findChild<QLabel*>(QStringLiteral("whiteBalanceTitle")))
        MorvikGeneralUtils::resizeFontForLabel(label, 11, 8);
    if (auto* label = findChild<QLabel*>(QStringLiteral("touchAdjustLabel")))
        MorvikGeneralUtils::resizeFontForLabel(label, 9, 8);
}

// The pointer leads into the list's own storage and holds only until the list changes, which
// happens while the interface file is loaded.
const MorvikWidgetCaptureMore::ModeButton* MorvikWidgetCaptureMore::modeButtonFor(const QAbstractButton* button) const
{
    for (const ModeButton& b : m_modeButtons)
        if (b.button == button)
            return &b;
    return nullptr;
}

// The group must be the one the mode was stored with, since the cast would turn a foreign number
// into another mode without notice. An unknown group counts as unsupported.
bool MorvikWidgetCaptureMore::supports(const CaptureDevice& camera, int group, int mode)
{
    switch (group) {
    case Exposure:
        return camera.isExposureModeSupported(ExposureMode(mode));
    case Focus:
        return camera.isFocusModeSupported(FocusMode(mode));
    case Flash:
        return camera.isFlashModeSupported(FlashMode(mode));
    case WhiteBalance:
        return camera.isWhiteBalanceModeSupported(WhiteBalanceMode(mode));
    }
    return false;
}

// The result is an int so that it can be compared directly with a button's stored mode; a group
// outside the four gives -1.
int MorvikWidgetCaptureMore::currentMode(const CaptureDevice& camera, int group)
{
    switch (group) {
    case Exposure:
        return int(camera.exposureMode());
    case Focus:
        return int(camera.focusMode());
    case Flash:
        return int(camera.flashMode());
    case WhiteBalance:
        return int(camera.whiteBalanceMode());
    }
    return -1;
}

// Checks neither the lock nor the support itself: the caller must hold the configuration lock and
// have asked supports first, as setNewConfiguration does.
void MorvikWidgetCaptureMore::applyMode(CaptureDevice& camera, int group, int mode)
{
    switch (group) {
    case Exposure:
        camera.setExposureMode(ExposureMode(mode));
        break;
    case Focus:
        camera.setFocusMode(FocusMode(mode));
        break;
    case Flash:
        camera.setFlashMode(FlashMode(mode));
        break;
    case WhiteBalance:
        camera.setWhiteBalanceMode(WhiteBalanceMode(mode));
        break;
    }
}
