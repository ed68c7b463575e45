/*
 * Offers a fixed table of capture resolutions and stores the one the user confirms. A button's tag
 * is its table index plus one and leads from a press to the text to store and to the preset the
 * session is asked about. On load the stored text decides which button starts selected; a press
 * moves the selection and sets the pending text, and Set writes that text and tells the delegate.
 * The stored selection does not count as pending, so Set without a press only closes the panel.
 */
#include "capture/MorvikWidgetCaptureResolution.h"

#include <QAbstractButton>
#include <QLabel>

#include "platform/camera/CaptureSession.h"
#include "platform/core/Localize.h"
#include "platform/defaults/UserDefaults.h"
#include "widgets/MorvikStyleLoader.h"

namespace {

using platform::camera::SessionPreset;

const QString kResolutionKey = QStringLiteral("captureresolution");

// The value is both stored and compared on the next load, so renaming one leaves an earlier stored
// choice matching no button.
struct Resolution {
    const char* button;
    const char* value;
    SessionPreset preset;  // what the session must accept for the button to be enabled
};

// In tag order, from 1.
constexpr Resolution kResolutions[] = {
    {"res360p", "360p", SessionPreset::Medium},
    {"res480p", "480p", SessionPreset::Preset640x480},
    {"res720p", "720p", SessionPreset::High},
    {"res1080p", "1080p", SessionPreset::Preset1920x1080},
    {"resFullSensor", "fullsensor", SessionPreset::Photo},
};

constexpr int kSetCode = 1;

}  // namespace

MorvikWidgetCaptureResolution::MorvikWidgetCaptureResolution(QWidget* parent) : MorvikModalPanel(parent) {}

MorvikWidgetCaptureResolution* MorvikWidgetCaptureResolution::init()
{
    return MorvikStyleLoader::load<MorvikWidgetCaptureResolution>(interfaceFile, 0);
}

MorvikResolutionWidgetProtocol* MorvikWidgetCaptureResolution::delegate() const
{
    return m_delegate.get();
}

void MorvikWidgetCaptureResolution::setDelegate(MorvikResolutionWidgetProtocol* delegate)
{
    m_delegate.set(delegate);
}

QList<QAbstractButton*> MorvikWidgetCaptureResolution::resolutionButtons() const
{
    return m_buttons;
}

QString MorvikWidgetCaptureResolution::pendingChoice() const
{
    return m_pending;
}

void MorvikWidgetCaptureResolution::checkValidSettings(const std::shared_ptr<platform::camera::CaptureSession>& session)
{
    for (QAbstractButton* button : std::as_const(m_buttons)) {
        // Tag 3 leads to index 2, the 720p row. A button without a tag reads as 0 and is disabled;
        // the range test must precede the lookup.
        const int tag = button->property("tag").toInt();
        button->setEnabled(session && tag >= 1 && tag <= int(std::size(kResolutions))
                           && session->canSetSessionPreset(kResolutions[tag - 1].preset));
    }
}

void MorvikWidgetCaptureResolution::changeResolutionHandler(QAbstractButton* button)
{
    const int tag = button->property("tag").toInt();
    // The handler is public, so a direct call with a disabled button is refused here as well.
    if (!button->isEnabled() || tag < 1 || tag > int(std::size(kResolutions)))
        return;
    select(button);
    m_pending = QString::fromLatin1(kResolutions[tag - 1].value);
}

void MorvikWidgetCaptureResolution::dismissAlertWithAction(QAbstractButton* button)
{
    if (isClosing())
        return;
    // A null button closes the panel without storing anything.
    if (button && button->property("tag").toInt() == kSetCode && !m_pending.isEmpty()) {
        // Stored before the callback, so a delegate that reads the defaults finds the new value.
        platform::UserDefaults::standard().setString(m_pending, kResolutionKey);
        if (MorvikResolutionWidgetProtocol* d = m_delegate.get())
            d->resolutionSelectedCallback(m_pending);
    }
    animateOutAndRemove();
}

// Unchecks before it checks, so selecting the same button again leaves it checked; null clears the
// selection. The old button is tracked by a QPointer and reads as null once destroyed.
void MorvikWidgetCaptureResolution::select(QAbstractButton* button)
{
    if (m_selected)
        m_selected->setChecked(false);
    m_selected = button;
    if (button)
        button->setChecked(true);
}

void MorvikWidgetCaptureResolution::awakeFromInterfaceFile()
{
    MorvikModalPanel::awakeFromInterfaceFile();
    // With nothing stored, or a text that is not in the table, no button starts selected.
    const QString stored = platform::UserDefaults::standard().stringForKey(kResolutionKey);
    for (const Resolution& r : kResolutions) {
        auto* button = findChild<QAbstractButton*>(QString::fromLatin1(r.button));
        if (!button) {
            platform::log(QStringLiteral("%1 lacks the button %2").arg(QLatin1String(interfaceFile), QLatin1String(r.button)));
            continue;
        }
        m_buttons.append(button);
        // Must precede the comparison below, which may select this very button.
        button->setChecked(false);
        // The checked state is the selection, which only the handler changes.
        connect(button, &QAbstractButton::clicked, this, [this, button] {
            // Qt has already toggled a checkable button when clicked arrives. Putting the check
            // back first keeps the display right if the handler refuses the press, as it does for
            // tag 0.
            button->setChecked(button == m_selected);
            changeResolutionHandler(button);
        });
        if (stored == QLatin1String(r.value))
            select(button);
    }
    for (const char* name : {"setButton", "cancelButton"})
        if (auto* button = findChild<QAbstractButton*>(QString::fromLatin1(name)))
            connect(button, &QAbstractButton::clicked, this, [this, button] { dismissAlertWithAction(button); });
    const std::pair<const char*, const char*> texts[] = {
        {"contentTitle", "Capture Resolution"}, {"setTitle", "Set"}, {"dismissTitle", "Dismiss"}};
    for (const auto& [name, text] : texts)
        if (auto* label = findChild<QLabel*>(QString::fromLatin1(name)))
            label->setText(platform::localized(text));
}

// The choice is kept through the closing animation and dropped here, so neither a check nor a
// pending text is left over.
void MorvikWidgetCaptureResolution::didPopOut()
{
    select(nullptr);
    m_pending.clear();
}
