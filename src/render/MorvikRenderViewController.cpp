/*
 * Fills the render tab from the user defaults and the project screen, writes the user's choices
 * back, and runs the render thread. viewDidLoad() sets the fixed texts and wires the controls
 * once; viewWillAppear() then reads the settings, trim range and frame list again, so changes made
 * elsewhere show on return. The slider and the camera-roll check store their values under the keys
 * that viewWillAppear() reads. A press on the render button replaces the finished thread with a
 * new one, and a cancel from the progress panel reaches that thread as a flag. Frame rate, frame
 * count and camera-roll choice are file-level state that outlives a tab.
 */
#include "render/MorvikRenderViewController.h"

#include <QAbstractButton>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QValidator>

#include "app/store/ProjectRecord.h"
#include "platform/core/Localize.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopPanel.h"
#include "project/MorvikSoundtrackHooks.h"
#include "render/MorvikRenderThread.h"
#include "settings/MorvikSettingsViewController.h"
#include "util/MorvikGeneralUtils.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

namespace {

constexpr int permissionNoteStyle = 6;
constexpr int rangeGap = 5;

// Shared by the tab's instances: the project screen makes a new tab on every visit.
int frameRateShown = 0;
// Worked out in viewWillAppear() from the trim range or the frame list. showDuration() divides it
// by the rate, so a slider move needs no new look at the project.
int frameCount = 0;
// Mirrors the "copytoroll" setting: read in viewWillAppear() and changed together with the setting
// in storeCameraRoll().
bool cameraRollRemembered = false;

// Refuses a change whole when the name would reach the limit, typed or pasted.
class NameLengthValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int& /*position*/) const override
    {
        // QLineEdit passes the whole text as it would be after the edit, so nothing is left to add
        // or subtract and both other lengths are 0. A text of 15 characters is accepted; one of 16
        // is Invalid, and the field keeps what it had.
        return MorvikRenderViewController::textFieldShouldChangeCharacters(int(input.size()), 0, 0) ? Acceptable
                                                                                                    : Invalid;
    }
};

QString qualityText(const QString& quality)
{
    if (quality == QLatin1String("bitratehigh"))
        return platform::localized("High (10.000 kbps)");
    if (quality == QLatin1String("bitratemedium"))
        return platform::localized("Medium (5.000 kbps)");
    if (quality == QLatin1String("bitratelow"))
        return platform::localized("Low (3.000 kbps)");
    // A value outside the three known ones is shown as stored, and an unset one leaves the label
    // without text.
    return quality;
}

platform::UserDefaults& settings()
{
    return platform::UserDefaults::standard();
}

}  // namespace

MorvikRenderViewController::MorvikRenderViewController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewProjectRender"), parent)
{
}

MorvikRenderViewController::~MorvikRenderViewController()
{
    // The thread goes through release() here, as it does in renderEvent(), instead of being left
    // to the member's own destructor.
    MorvikRenderThread::release(std::move(m_renderThread));
}

int MorvikRenderViewController::shownFrameRate()
{
    return frameRateShown;
}

int MorvikRenderViewController::renderFrameCount()
{
    return frameCount;
}

bool MorvikRenderViewController::rememberedCameraRoll()
{
    return cameraRollRemembered;
}

QLineEdit* MorvikRenderViewController::filenameInput() const
{
    return outlet<QLineEdit>("filenameInput");
}

QAbstractButton* MorvikRenderViewController::cameraRollCheck() const
{
    return outlet<QAbstractButton>("cameraRollCheck");
}

QSlider* MorvikRenderViewController::slider() const
{
    return outlet<QSlider>("slider");
}

double MorvikRenderViewController::sliderValue() const
{
    const QSlider* s = slider();
    // Hundredths back to frames per second: position 2450 gives 24.5. Without a slider the result
    // is 0.0.
    return s ? double(s->value()) / 100.0 : 0.0;
}

void MorvikRenderViewController::setSliderValue(double framesPerSecond)
{
    // Adding 0.5 before the cut to int rounds to the nearest hundredth: 29.97 may come out just
    // under 2997 as a double and would otherwise become 2996.
    if (QSlider* s = slider())
        s->setValue(int(framesPerSecond * 100.0 + 0.5));
}

QString MorvikRenderViewController::filenameInputText() const
{
    const QLineEdit* field = filenameInput();
    return field ? field->text() : QString();
}

bool MorvikRenderViewController::isCameraRollCheckSelected() const
{
    const QAbstractButton* check = cameraRollCheck();
    return check && check->isChecked();
}

void MorvikRenderViewController::setLabel(const char* outletName, const QString& text) const
{
    if (QLabel* label = outlet<QLabel>(outletName))
        label->setText(text);
}

void MorvikRenderViewController::viewDidLoad()
{
    setLabel("formatTitle", platform::localized("Format"));
    setLabel("resolutionTitle", platform::localized("Resolution"));
    setLabel("qualityTitle", platform::localized("Quality"));
    setLabel("rangeTitle", platform::localized("Range from"));
    setLabel("toTitle", platform::localized("to"));
    setLabel("frameRateTitle", platform::localized("Frame rate"));
    setLabel("durationTitle", platform::localized("Duration"));
    if (auto* button = outlet<QPushButton>("renderButton"))
        button->setText(platform::localized("Render"));
    if (QLineEdit* field = filenameInput())
        field->setPlaceholderText(platform::localized("Render name ..."));
    // These two captions are fitted after their text is set, so that the resizing works on the
    // translated words and not on those of the interface file.
    for (const auto& [name, text] : {std::pair{"adjustSettings", "adjust settings"}, {"copyRoll", "copy to camera roll"}}) {
        if (QLabel* label = outlet<QLabel>(name)) {
            label->setText(platform::localized(text));
            MorvikGeneralUtils::resizeFontForLabel(label, 8, 6);
        }
    }
    connectControls();
}

void MorvikRenderViewController::connectControls()
{
    // During a drag valueChanged only refreshes the labels, and the setting is written once, on
    // release. The slider is the lambda's own captured pointer, and the connection ends with
    // either object.
    if (QSlider* s = slider()) {
        connect(s, &QSlider::valueChanged, this, [this, s] {
            sliderChangedHandler();
            // A change that is not a drag (keys, the wheel, a click on the groove) ends at once.
            if (!s->isSliderDown())
                sliderFinishedSliding();
        });
        connect(s, &QSlider::sliderReleased, this, &MorvikRenderViewController::sliderFinishedSliding);
    }
    if (QAbstractButton* check = cameraRollCheck()) {
        // Listens to clicked and not to toggled: setChecked() emits only the latter, so the
        // corrections made in toggleCameraRoll() and viewWillAppear() don't call the handler
        // again.
        check->setCheckable(true);
        connect(check, &QAbstractButton::clicked, this, &MorvikRenderViewController::toggleCameraRoll);
    }
    if (auto* button = outlet<QAbstractButton>("settingsButton"))
        connect(button, &QAbstractButton::clicked, this, &MorvikRenderViewController::adjustSettingsHandler);
    if (auto* button = outlet<QAbstractButton>("renderButton"))
        connect(button, &QAbstractButton::clicked, this, &MorvikRenderViewController::renderEvent);
    if (QLineEdit* field = filenameInput()) {
        // setValidator() takes no ownership, so the field is made the validator's parent and frees
        // it. returnPressed is held back unless the validator finds the text Acceptable, which a
        // name below the limit is.
        field->setValidator(new NameLengthValidator(field));
        connect(field, &QLineEdit::returnPressed, this, &MorvikRenderViewController::textFieldShouldReturn);
    }
    // The places of the range labels depend on their widths, so a resize of the row runs
    // updateRangeText() again through eventFilter().
    m_filteredRangeRow = outlet<QWidget>("rangeRow");
    if (m_filteredRangeRow)
        m_filteredRangeRow->installEventFilter(this);
}

void MorvikRenderViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    setLabel("format", settings().stringForKey(QStringLiteral("renderencoder")).toUpper());
    MorvikProjectViewController* screen = projectController();
    // With no project screen, or no project in it, the resolution stays empty and the frame count
    // below becomes 0.
    const ProjectRecord* project = screen ? screen->projectData() : nullptr;
    const QString resolution = project ? project->resolution() : QString();
    setLabel("resolution", resolution == QLatin1String("fullsensor") ? QStringLiteral("Full Sensor") : resolution);
    setLabel("quality", qualityText(settings().stringForKey(QStringLiteral("renderquality"))));
    frameRateShown = int(settings().integerForKey(QStringLiteral("renderfps")));
    int from = 1;
    // Trim frames count from 0 and both ends belong to the range, while the labels count from 1. A
    // trim from 9 to 19 gives 19 - 9 + 1 = 11 frames, shown as 10 to 20.
    if (screen && screen->isTrimming()) {
        frameCount = screen->trimEndFrame() - screen->trimStartFrame() + 1;
        from = screen->trimStartFrame() + 1;
    } else {
        frameCount = screen ? int(screen->framesArray().size()) : 0;
    }
    setLabel("fromValue", QString::number(from));
    setLabel("toValue", QString::number(from + frameCount - 1));
    updateRangeText();
    showDuration(frameRateShown, true);
    if (QSlider* s = slider()) {
        // Without the blocker this would run the valueChanged handler, and as no drag is on, it
        // would write "renderfps" straight back, cut to the slider's own range if the stored rate
        // lies outside it. The labels are therefore set directly, before and after this block.
        const QSignalBlocker quiet(s);
        setSliderValue(frameRateShown);
    }
    setLabel("frameRate", QString::number(frameRateShown));
    cameraRollRemembered = settings().boolForKey(QStringLiteral("copytoroll"));
    // This only mirrors the stored choice; setChecked() emits no clicked, so the permission note
    // doesn't come up.
    if (QAbstractButton* check = cameraRollCheck())
        check->setChecked(cameraRollRemembered);
}

void MorvikRenderViewController::showDuration(int frameRate, bool lookedUp)
{
    // Frames divided by frames per second, with two decimals: 100 frames at 24 give 4.17. Both are
    // made double first, as an integer division would drop the fraction.
    const QString seconds = QString::number(double(frameCount) / double(frameRate), 'f', 2);
    setLabel("duration", seconds + QLatin1Char(' ') + (lookedUp ? platform::localized("secs") : QStringLiteral("secs")));
}

bool MorvikRenderViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation)
{
    return platform::isPortrait(orientation);
}

void MorvikRenderViewController::updateRangeText()
{
    QLabel* fromValue = outlet<QLabel>("fromValue");
    QLabel* toText = outlet<QLabel>("toText");
    QLabel* toValue = outlet<QLabel>("toValue");
    if (!fromValue || !toText || !toValue)
        return;
    // The numbers must take their new widths before anything is moved, because each place is
    // reckoned from the right end of the label before it. With the first number at x 100 and 20
    // wide, the word goes to 125; if that is 15 wide, the second number goes to 145.
    fromValue->adjustSize();
    toValue->adjustSize();
    toText->move(fromValue->x() + fromValue->width() + rangeGap, toText->y());
    toValue->move(toText->x() + toText->width() + rangeGap, toValue->y());
}

bool MorvikRenderViewController::textFieldShouldReturn()
{
    // Giving up the focus is the whole effect. The signal connection ignores the result, and
    // renderEvent() calls this too, to end editing before a render.
    if (QLineEdit* field = filenameInput())
        field->clearFocus();
    return false;
}

bool MorvikRenderViewController::textFieldShouldChangeCharacters(int currentLength, int replacedLength,
                                                                 int replacementLength)
{
    // The length after the edit is what counts: with 15 characters, replacing 3 by 3 is allowed,
    // but adding one makes 16 and is refused.
    return currentLength - replacedLength + replacementLength < nameLimit;
}

void MorvikRenderViewController::sliderChangedHandler()
{
    // The fraction is cut off, not rounded: position 2499 shows 24. sliderFinishedSliding() cuts
    // in the same way, so the rate stored is the one last shown.
    const int value = int(sliderValue());
    setLabel("frameRate", QString::number(value));
    showDuration(value, false);
}

void MorvikRenderViewController::sliderFinishedSliding()
{
    settings().setString(QString::number(int(sliderValue())), QStringLiteral("renderfps"));
}

void MorvikRenderViewController::toggleCameraRoll()
{
    QAbstractButton* check = cameraRollCheck();
    if (!check)
        return;
    // The press flipped the check already; the choice is made here.
    check->setChecked(cameraRollRemembered);
    // Switching on only opens the note here; the check stays off until
    // alertDismissedWithResponse() sets it. Switching off needs no question and is stored at once.
    if (!cameraRollRemembered) {
        showCopyRollAlert();
        return;
    }
    check->setChecked(false);
    storeCameraRoll(false);
}

void MorvikRenderViewController::storeCameraRoll(bool on)
{
    // The shared copy and the setting change together, so the next press and the next visit start
    // from the same choice.
    cameraRollRemembered = on;
    settings().setBool(on, QStringLiteral("copytoroll"));
}

void MorvikRenderViewController::showCopyRollAlert()
{
    MorvikProjectViewController* screen = projectController();
    // The note is laid over the project screen's view, so without that screen none is made and the
    // choice stays off.
    MorvikWidgetAlert* alert = screen ? MorvikWidgetAlert::initWithStyle(permissionNoteStyle) : nullptr;
    if (!alert)
        return;
    if (QLabel* title = alert->titleLabel())
        title->setText(platform::localized("Permission Request"));
    if (QLabel* message = alert->messageLabel())
        message->setText(platform::localized(
            "Hello, to use the camera roll Morvik needs a permission, iOS will request it as soon the render "
            "finishes.\n\nIf you deny it, later on you can go to the iOS Settings/Privacy/Photos and enabled Morvik "
            "there."));
    if (QPushButton* button = alert->firstButton())
        button->setText(platform::localized("Alright !"));
    // The delegate brings the dismissal back to alertDismissedWithResponse(), which does the
    // actual switching on. rect() starts at 0,0, so the note covers the whole view in its parent's
    // coordinates.
    alert->setDelegate(this);
    alert->setGeometry(screen->view()->rect());
    platform::addSubview(screen->view(), alert);
}

void MorvikRenderViewController::alertDismissedWithResponse(int /*responseCode*/, int /*buttonCode*/)
{
    // Neither code is looked at: however the note is dismissed, the copy is switched on.
    // setChecked() comes from code, so toggleCameraRoll() isn't run again.
    if (QAbstractButton* check = cameraRollCheck())
        check->setChecked(true);
    storeCameraRoll(true);
}

void MorvikRenderViewController::adjustSettingsHandler()
{
    // The settings screen is pushed on the project screen's navigation stack, not on one of this
    // tab; without it the press does nothing.
    MorvikProjectViewController* screen = projectController();
    platform::NavigationController* navigation = screen ? screen->navigationController() : nullptr;
    if (!navigation)
        return;
    auto* settingsScreen = new MorvikSettingsViewController;
    navigation->pushViewController(settingsScreen, true);
    if (QPushButton* back = settingsScreen->backButton())
        back->setText(platform::localized("Back"));
}

void MorvikRenderViewController::renderEvent()
{
    // Editing ends even when the press starts nothing because a render is still running.
    textFieldShouldReturn();
    if (m_renderThread && m_renderThread->isRendering())
        return;
    MorvikProjectViewController* screen = projectController();
    if (!screen)
        return;
    // Both the frame playback and its soundtrack are paused before the render is set up; starting
    // the render doesn't resume them.
    screen->pauseSequenceThread();
    MorvikSoundtrackHooks::pauseAudioPlayer();
    // The former thread is no longer rendering at this point, as the test above has returned
    // otherwise. It is given up before its successor takes its place in the member.
    MorvikRenderThread::release(std::move(m_renderThread));
    m_renderThread = std::make_unique<MorvikRenderThread>();
    // Controller and project are set before start(), so that they are in place when the thread
    // begins to run.
    m_renderThread->setRenderController(this);
    m_renderThread->setCurrentProject(screen->projectData());
    // The system's sleep waits until the walk before it has stopped this render.
    MorvikRenderThread* render = m_renderThread.get();
    // The condition becomes true when this render stops, finished or canceled. The token is kept
    // in a member and so outlives this call, which returns while the render is still going on.
    m_sleepDelay = platform::SleepWatcher::shared().holdSleep(QStringLiteral("A movie is being rendered"),
                                                              [render] { return !render->isRendering(); });
    m_renderThread->start();
}

void MorvikRenderViewController::progressDismissedWithCode(int progressCode, int buttonCode)
{
    // Only the cancel button of the render's own panel counts. The flag is merely raised: the
    // thread object stays in the member, and a new render is refused until isRendering() turns
    // false.
    if (progressCode == renderProgressCode && buttonCode == MorvikWidgetProgress::cancelCode && m_renderThread)
        m_renderThread->setIsCanceled(true);
}

bool MorvikRenderViewController::eventFilter(QObject* watched, QEvent* event)
{
    // The row is known by its address alone and never dereferenced here. The event still goes on
    // to the base class, so the row handles its resize as usual.
    if (watched == m_filteredRangeRow && event->type() == QEvent::Resize) {
        updateRangeText();
    }
    return platform::ViewController::eventFilter(watched, event);
}
