/*
 * Runs the screen of one project: it shows frames in the preview, starts and stops their playback
 * and swaps the tab screens below. viewDidLoad fills the shared sequence state from the project's
 * frames; the buttons then change that state or start a playback thread, and each decoded frame
 * comes back to showPreviewFrame on the main thread. A tab is built in menuTappedHandler and taken
 * down in removeContentController. The appearance methods pass their steps on to the tab, and
 * playback stops when the screen disappears.
 */
#include "project/MorvikProjectViewController.h"

#include <QAbstractButton>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>

#include "app/AppFolders.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "platform/core/Bundle.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/device/IdleTimer.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/UiLoader.h"
#include "project/MorvikEffectView.h"
#include "project/MorvikEffectsViewController.h"
#include "project/MorvikLayerView.h"
#include "project/MorvikProjectTabs.h"
#include "project/MorvikSequencePlayback.h"
#include "project/MorvikSoundtrackHooks.h"
#include "render/MorvikRenderThread.h"
#include "render/MorvikRenderViewController.h"
#include "util/MorvikGeneralUtils.h"
#include "util/MorvikImageUtils.h"

namespace {

// Called in the constructor, before the view can load, so that the loader knows both classes when
// the interface asks for them by name.
void registerInterfaceClasses()
{
    platform::UiLoader::registerWidget<MorvikLayerView>(QStringLiteral("MorvikLayerView"));
    platform::UiLoader::registerWidget<MorvikEffectView>(QStringLiteral("MorvikEffectView"));
}

}  // namespace

MorvikProjectViewController::MorvikProjectViewController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewProject"), parent), m_sequence(std::make_shared<MorvikSequenceState>())
{
    registerInterfaceClasses();
    // Frames posted by the playback thread find the screen through this pointer, and test it for
    // null first.
    m_sequence->screen = this;
}

MorvikProjectViewController::~MorvikProjectViewController()
{
    // A playback thread still sleeping ends at its next wake.
    m_sequence->isSequencePlaying = false;
    // The tab goes with its view before this screen's view takes the tab's view along.
    if (platform::ViewController* content = m_contentController.data()) {
        if (QScrollArea* area = isViewLoaded() ? projectContainer() : nullptr; area && area->widget() == content->view())
            area->takeWidget();
        delete content;
    }
}

void MorvikProjectViewController::setProjectData(ProjectRecord* project)
{
    m_projectData = project;
}

// The editing state sits in m_sequence, not in the screen, because the playback thread reads it
// and shares its ownership, so it may outlive the screen.
bool MorvikProjectViewController::isTrimming() const
{
    return m_sequence->isTrimming;
}

void MorvikProjectViewController::setIsTrimming(bool trimming)
{
    m_sequence->isTrimming = trimming;
}

int MorvikProjectViewController::trimStartFrame() const
{
    return m_sequence->trimStartFrame;
}

void MorvikProjectViewController::setTrimStartFrame(int frame)
{
    m_sequence->trimStartFrame = frame;
}

int MorvikProjectViewController::trimEndFrame() const
{
    return m_sequence->trimEndFrame;
}

void MorvikProjectViewController::setTrimEndFrame(int frame)
{
    m_sequence->trimEndFrame = frame;
}

bool MorvikProjectViewController::isLooping() const
{
    return m_sequence->isLooping;
}

void MorvikProjectViewController::setIsLooping(bool looping)
{
    m_sequence->isLooping = looping;
}

bool MorvikProjectViewController::isSequencePlaying() const
{
    return m_sequence->isSequencePlaying;
}

int MorvikProjectViewController::currentSequenceIndex() const
{
    return m_sequence->currentSequenceIndex;
}

// Moves the index only, without a range check or a new preview; step and viewDidLoad hand the
// frame over themselves. Running playback goes on from the new index.
void MorvikProjectViewController::setCurrentSequenceIndex(int index)
{
    m_sequence->currentSequenceIndex = index;
}

QUrl MorvikProjectViewController::currentFrameLocation() const
{
    return m_sequence->currentFrameLocation();
}

bool MorvikProjectViewController::isFrameDrawn() const
{
    return m_sequence->frameDrawn;
}

QWidget* MorvikProjectViewController::view() const
{
    return const_cast<MorvikProjectViewController*>(this)->platform::ViewController::view();
}

MorvikLayerView* MorvikProjectViewController::previewImage() const
{
    return outlet<MorvikLayerView>("previewImage");
}

QProgressBar* MorvikProjectViewController::previewProgress() const
{
    return outlet<QProgressBar>("previewProgress");
}

QWidget* MorvikProjectViewController::previewContainer() const
{
    return outlet<QWidget>("previewContainer");
}

QWidget* MorvikProjectViewController::projectTabs() const
{
    return outlet<QWidget>("projectTabs");
}

QScrollArea* MorvikProjectViewController::projectContainer() const
{
    return outlet<QScrollArea>("projectContainer");
}

QWidget* MorvikProjectViewController::controlsContainer() const
{
    return outlet<QWidget>("controlsContainer");
}

QPushButton* MorvikProjectViewController::backItem() const
{
    return outlet<QPushButton>("backItem");
}

QLabel* MorvikProjectViewController::navItem() const
{
    return outlet<QLabel>("navItem");
}

QWidget* MorvikProjectViewController::portraitView() const
{
    return outlet<QWidget>("portraitView");
}

// viewWillAppear uses the last tag as a position in this list, so the buttons must stand in tag
// order, info to render, as children of the tab bar.
QList<QAbstractButton*> MorvikProjectViewController::tabButtons() const
{
    QList<QAbstractButton*> buttons;
    if (QWidget* tabs = projectTabs())
        buttons = tabs->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly);
    return buttons;
}

QAbstractButton* MorvikProjectViewController::controlButton(int tag) const
{
    QWidget* controls = controlsContainer();
    if (!controls)
        return nullptr;
    for (QAbstractButton* button : controls->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly)) {
        // A button without the property reads as 0, the tag of PlayPause, so each of the others
        // needs its tag set.
        if (button->property("tag").toInt() == tag)
            return button;
    }
    return nullptr;
}

void MorvikProjectViewController::viewDidLoad()
{
    m_playIconPath = platform::Bundle::pathForResource(QStringLiteral("ControlsPlay"), QStringLiteral("png"),
                                                       QStringLiteral("images"));
    m_pauseIconPath = platform::Bundle::pathForResource(QStringLiteral("ControlsPause"), QStringLiteral("png"),
                                                        QStringLiteral("images"));
    m_controlsShown = true;
    if (auto* hint = portraitView() ? portraitView()->findChild<QLabel*>() : nullptr)
        hint->setText(platform::localized("Flip to portrait mode for more options"));
    connectControls();
    showPlayIcon(true);

    m_lastTabIndex = InfoTab;
    setCurrentSequenceIndex(0);
    m_framesArray = m_projectData ? m_projectData->frames() : QList<FrameRecord*>();
    QList<QUrl> locations;
    for (const FrameRecord* frame : std::as_const(m_framesArray))
        locations.append(AppFolders::fileURLInLibrary(frame->filepath()));
    // Position for position the same as m_framesArray, so one index serves both. The playback
    // thread reads the list without a lock, so it must not change during playback.
    m_sequence->frameLocations = locations;
    setTrimStartFrame(0);
    setTrimEndFrame(0);
    // Without frames there is nothing to preview and the trim stays at 0 to 0; with 24 frames it
    // becomes 0 to 23.
    if (locations.isEmpty())
        return;
    updateImageFrameBuffer(locations.first());
    setTrimEndFrame(int(locations.size()) - 1);
}

void MorvikProjectViewController::connectControls()
{
    m_filteredView = view();
    m_filteredView->installEventFilter(this);
    m_filteredPreview = previewImage();
    if (m_filteredPreview)
        m_filteredPreview->installEventFilter(this);
    for (QAbstractButton* button : tabButtons()) {
        button->setCheckable(true);
        connect(button, &QAbstractButton::clicked, this, [this, button] { menuTappedHandler(button); });
    }
    if (QWidget* controls = controlsContainer()) {
        for (QAbstractButton* button : controls->findChildren<QAbstractButton*>(QString(), Qt::FindDirectChildrenOnly))
            connect(button, &QAbstractButton::clicked, this, [this, button] { startImageSequence(button); });
        // Tab goes through them as they stand: back, play, forward.
        QAbstractButton* back = controlButton(StepBack);
        QAbstractButton* play = controlButton(PlayPause);
        QAbstractButton* forward = controlButton(StepForward);
        if (back && play && forward) {
            QWidget::setTabOrder(back, play);
            QWidget::setTabOrder(play, forward);
        }
    }
    if (QPushButton* back = backItem())
        connect(back, &QPushButton::clicked, this, &MorvikProjectViewController::backButtonHandler);
}

void MorvikProjectViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    // Paired with the call in viewDidDisappear; without that one the idle timer would stay
    // disabled after the screen has gone.
    platform::IdleTimer::shared().setDisabled(true);
    applyOrientation(interfaceOrientation());
    layoutViews();
    if (QPushButton* back = backItem())
        back->setText(platform::localized(belowIsCaptureScreen() ? "Home" : "Gallery"));
    const QList<QAbstractButton*> buttons = tabButtons();
    // When the same tab is still selected, the handler returns at once and its screen is kept.
    if (m_lastTabIndex < buttons.size())
        menuTappedHandler(buttons.at(m_lastTabIndex));
    // A tab kept from before a screen was pushed over this one is shown again.
    if (platform::ViewController* content = contentController())
        content->beginAppearanceTransition(true, animated);
}

void MorvikProjectViewController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    // From here on menuTappedHandler finishes a new tab's appearance itself, as no viewDidAppear
    // will come to do it.
    m_appeared = true;
    if (platform::ViewController* content = contentController())
        content->endAppearanceTransition();
    if (currentSequenceIndex() >= m_framesArray.size())
        setCurrentSequenceIndex(0);
}

void MorvikProjectViewController::viewDidDisappear(bool animated)
{
    m_appeared = false;
    if (platform::ViewController* content = contentController()) {
        content->beginAppearanceTransition(false, animated);
        content->endAppearanceTransition();
    }
    // The play button shows play again, so that the next press starts playback.
    pauseSequenceThread();
    platform::IdleTimer::shared().setDisabled(false);
    m_shownInPortrait = false;
    platform::ViewController::viewDidDisappear(animated);
}

void MorvikProjectViewController::viewDidUnload()
{
    removeContentController();
    // m_lastTabIndex stays, so the same tab returns; the cleared button keeps menuTappedHandler
    // from taking it for already shown.
    m_selectedTabButton = nullptr;
    m_framesArray.clear();
    platform::ViewController::viewDidUnload();
}

bool MorvikProjectViewController::belowIsCaptureScreen() const
{
    const platform::NavigationController* navigation = navigationController();
    if (!navigation)
        return false;
    const QList<platform::ViewController*> stack = navigation->viewControllers();
    // Gives -1 for a screen outside the stack and 0 for the bottom one; neither has a screen
    // below.
    const qsizetype at = stack.indexOf(const_cast<MorvikProjectViewController*>(this));
    // By class name: the capture side opens this screen, so it cannot be linked here.
    return at > 0 && stack.at(at - 1)->inherits("MorvikCaptureViewController");
}

// Replaces the tab screen: the old button is released and the old screen removed before the new
// one is made, so that two tabs are not attached at once. Pressing the selected tab again keeps
// its screen.
void MorvikProjectViewController::menuTappedHandler(QAbstractButton* button)
{
    if (!button || button == m_selectedTabButton) {
        // A click has already toggled the checkable button, so the selected one would look
        // released without this.
        if (button)
            button->setChecked(true);
        return;
    }
    if (m_selectedTabButton)
        m_selectedTabButton->setChecked(false);
    button->setChecked(true);
    m_selectedTabButton = button;
    const int tag = button->property("tag").toInt();
    m_lastTabIndex = tag;
    // Must come before setWidget, which deletes the widget the scroll area still holds, here the
    // old tab's view.
    removeContentController();
    platform::ViewController* tab = MorvikProjectTabs::create(tag, this);
    if (!tab)
        return;
    tab->setParent(this);
    tab->setInterfaceOrientation(interfaceOrientation());
    m_contentController = tab;
    if (QScrollArea* area = projectContainer())
        area->setWidget(tab->view());
    if (isShown()) {
        tab->beginAppearanceTransition(true, false);
        if (m_appeared)
            tab->endAppearanceTransition();
    }
}

// Sends a shown tab its disappearance steps while its view is still in place, then takes the view
// out of the scroll area, which would delete it otherwise.
void MorvikProjectViewController::removeContentController()
{
    platform::ViewController* content = m_contentController.data();
    if (!content)
        return;
    if (content->isShown()) {
        content->beginAppearanceTransition(false, false);
        content->endAppearanceTransition();
    }
    if (QScrollArea* area = projectContainer(); area && area->widget() == content->view())
        area->takeWidget();
    m_contentController = nullptr;
    // Deleted from the event loop, so that a call still running in the tab can return first;
    // contentController() is already null by now.
    content->deleteLater();
}

void MorvikProjectViewController::startImageSequence(QAbstractButton* button)
{
    // No Control has the value 2, so a null button falls to the default case and does nothing.
    switch (button ? button->property("tag").toInt() : 2) {
    case StepBack:
        step(-1);
        break;
    case PlayPause:
        if (isSequencePlaying()) {
            m_sequence->isSequencePlaying = false;
            showPlayIcon(true);
        } else {
            startPlayback();
        }
        break;
    case StepForward:
        step(1);
        break;
    default:
        break;
    }
}

// The index and the flag are set before the thread starts, because its loop reads both and ends if
// the flag is false.
void MorvikProjectViewController::startPlayback()
{
    m_sequence->currentSequenceIndex = MorvikSequencePlayback::playbackStartIndex(*m_sequence);
    m_sequence->isSequencePlaying = true;
    // A pause and a new start can fall within one sleep of the old thread. It then wakes to a
    // raised flag but a newer number, and ends; by the flag alone two threads would move the
    // index.
    const quint64 number = ++m_sequence->playbackNumber;
    platform::dispatch::detachThread(
        [state = m_sequence, number] { MorvikSequencePlayback::animateSequenceThread(state, number); });
    showPlayIcon(false);
    animateControlsContainer(true);
    m_controlsShown = false;
}

// Moves a tenth of the sequence, cut to a whole index. With 25 frames the stride is 2.5: from 5,
// forward gives 7 and back gives 2. Past the end it wraps to 0 (from 23, 25.5), while before the
// start it stops at 0 (from 1, -1.5).
void MorvikProjectViewController::step(int direction)
{
    const int count = int(m_sequence->frameLocations.size());
    if (count == 0)
        return;
    const float stride = float(count) / 10.0f;
    const float value = float(currentSequenceIndex()) + float(direction) * stride;
    int index = 0;
    if (direction < 0)
        index = value > 0.0f ? int(value) : 0;
    else
        index = value < float(count) ? int(value) : 0;
    setCurrentSequenceIndex(index);
    updateImageFrameBuffer(m_sequence->frameLocations.at(index));
}

void MorvikProjectViewController::pauseSequenceThread()
{
    m_sequence->isSequencePlaying = false;
    showPlayIcon(true);
}

void MorvikProjectViewController::sequenceEnded()
{
    showPlayIcon(true);
    if (!m_controlsShown)
        animateControlsContainer(false);
}

void MorvikProjectViewController::showPlayIcon(bool play)
{
    if (QAbstractButton* button = controlButton(PlayPause))
        button->setIcon(QIcon(play ? m_playIconPath : m_pauseIconPath));
}

void MorvikProjectViewController::updateImageFrameBuffer(const QUrl& location)
{
    MorvikSequencePlayback::updateImageFrameBuffer(m_sequence, location);
}

void MorvikProjectViewController::reloadCurrentImage()
{
    updateImageFrameBuffer(currentFrameLocation());
}

void MorvikProjectViewController::showPreviewFrame(QImage& thumbnail, int effect)
{
    MorvikLayerView* preview = previewImage();
    // Effect 1 shows the image as decoded; any other number goes through the filter. The number
    // was read at the frame's hand-over, so a later change shows from the next hand-over on.
    if (preview)
        preview->setContents(effect == 1 ? thumbnail : MorvikImageUtils::filterCPUImage(thumbnail, effect, true));
    if (QProgressBar* bar = previewProgress()) {
        const qsizetype count = m_framesArray.size();
        // One frame is the whole sequence: the bar is full.
        const double ratio = count > 1 ? double(currentSequenceIndex()) / double(count - 1) : 1.0;
        // Adding 0.5 rounds to the nearest step: index 2 of 4 frames is 2/3, which on a bar from 0
        // to 100 gives 66.67 and so 67.
        bar->setValue(bar->minimum() + int(ratio * (bar->maximum() - bar->minimum()) + 0.5));
    }
    MorvikGeneralUtils::print_free_memory();
}

void MorvikProjectViewController::backButtonHandler()
{
    // Both resets come before the navigation test, so they happen even without a navigation
    // controller. The effect number is shared by the whole program and would otherwise carry over
    // to the next project.
    MorvikSoundtrackHooks::reset();
    MorvikEffectsViewController::setRenderEffect(1);
    platform::NavigationController* navigation = navigationController();
    if (!navigation)
        return;
    if (belowIsCaptureScreen())
        navigation->popToRootViewControllerAnimated(true);
    else
        navigation->popViewControllerAnimated(true);
}

bool MorvikProjectViewController::goBack()
{
    backButtonHandler();
    return true;
}

void MorvikProjectViewController::didReceiveMemoryWarning()
{
    // Null when the tab is not a render screen or there is no tab, so the log shows 1 only for a
    // render screen; its thread is told only if there is one.
    auto* render = qobject_cast<MorvikRenderViewController*>(contentController());
    platform::log(QStringLiteral("Project memory warning %1").arg(render ? 1 : 0));
    if (m_lastTabIndex == RenderTab && render && render->renderThread())
        render->renderThread()->outOfMemoryFailed();
    platform::ViewController::didReceiveMemoryWarning();
}
