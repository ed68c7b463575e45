/*
 * Runs the effects tab: lays out its buttons, fills them with filtered versions of one project
 * picture and passes a pressed button's tag to setRenderEffect. viewWillAppear starts a thread
 * that scales the picture and then goes to the main thread once per button. Presses and resizes
 * arrive through eventFilter, which viewDidLoad installs on the view and its buttons. The marked
 * button is kept in a file-wide pointer, not in the controller.
 */
#include "project/MorvikEffectsViewController.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <algorithm>

#include "app/AppFolders.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "platform/core/Localize.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/ui/KeyboardNavigation.h"
#include "project/MorvikEffectView.h"
#include "project/MorvikLayerView.h"
#include "project/MorvikProjectViewController.h"
#include "util/MorvikImageUtils.h"

namespace {

// Remembered while the tab's view exists.
QPointer<MorvikEffectView> selectedView;

// Gives an empty string when the stored path does not lead to a local file, which viewWillAppear
// treats as having no picture.
QString localFile(const QString& storedPath)
{
    const QUrl url = AppFolders::fileURLInLibrary(storedPath);
    return url.isLocalFile() ? url.toLocalFile() : QString();
}

}  // namespace

MorvikEffectsViewController::MorvikEffectsViewController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewProjectEffects"), parent)
{
}

MorvikProjectViewController* MorvikEffectsViewController::projectController() const
{
    return m_projectController.data();
}

void MorvikEffectsViewController::setProjectController(MorvikProjectViewController* controller)
{
    m_projectController = controller;
}

// The English text is what fillButton passes to platform::localized. Effect 1 and unknown numbers
// share the default.
const char* MorvikEffectsViewController::effectName(int effect)
{
    switch (effect) {
    case 2:
        return "Vivid Colours";
    case 3:
        return "Monochrome";
    case 4:
        return "Old Film";
    case 5:
        return "Sketch Toon";
    case 6:
        return "Tilt-Shift";
    default:
        return "No effect";
    }
}

// Lists direct children only, in child order; that order decides a button's place in the layout
// and its index elsewhere. Without a loaded view the list is empty, which makes populateThumbs
// stop.
QList<MorvikEffectView*> MorvikEffectsViewController::effectViews() const
{
    QList<MorvikEffectView*> views;
    if (!isViewLoaded())
        return views;
    for (QObject* child : const_cast<MorvikEffectsViewController*>(this)->view()->children()) {
        if (auto* effect = qobject_cast<MorvikEffectView*>(child))
            views.append(effect);
    }
    return views;
}

MorvikEffectView* MorvikEffectsViewController::selectedEffectView()
{
    return selectedView.data();
}

void MorvikEffectsViewController::viewDidLoad()
{
    m_filteredView = view();
    m_filteredView->installEventFilter(this);
    for (MorvikEffectView* button : effectViews())
        button->installEventFilter(this);
    layoutButtons();
}

void MorvikEffectsViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    const QString source = pictureSource();
    if (!source.isEmpty()) {
        // The tab may be destroyed while the thread runs, so the thread gets a guarded pointer,
        // which is tested on the main thread only.
        QPointer<MorvikEffectsViewController> self(this);
        platform::dispatch::detachThread([self, source] { populateThumbs(self, source); });
    }
    const QList<MorvikEffectView*> buttons = effectViews();
    // Effects count from 1 and the list from 0, so effect 3 marks buttons.at(2). touchesBegan
    // stores tags, so both agree only while the child order follows tags that start at 1. A number
    // outside the list marks nothing.
    const int index = getRenderEffect() - 1;
    if (index >= 0 && index < buttons.size()) {
        selectedView = buttons.at(index);
        selectedView->toggleSelected(true);
    }
}

QString MorvikEffectsViewController::pictureSource() const
{
    const MorvikProjectViewController* screen = m_projectController.data();
    const ProjectRecord* project = screen ? screen->projectData() : nullptr;
    if (!project)
        return {};
    // A project thumbnail path wins over the first frame, even if it turns out not to be a local
    // file; the frames are used only when no path is set.
    if (const std::optional<QString> thumb = project->thumbpath(); thumb && !thumb->isEmpty())
        return localFile(*thumb);
    const QList<FrameRecord*> frames = project->frames();
    return frames.isEmpty() ? QString() : localFile(frames.first()->filepath());
}

void MorvikEffectsViewController::populateThumbs(QPointer<MorvikEffectsViewController> tab, const QString& source)
{
    // Scaling happens once, off the main thread, and all effects start from this small picture. If
    // it fails, the buttons are not given names either, since fillButton sets both.
    QImage picture = MorvikImageUtils::resizeCGImageToSize(source, thumbPixels);
    if (picture.isNull())
        return;
    for (int i = 0; i < effectCount; ++i) {
        bool gone = false;
        // The call blocks until the main thread has run it, which keeps the captured locals valid.
        // The buttons are looked up anew each time because the tab or its view may go between two
        // rounds.
        platform::dispatch::mainSync([&] {
            const QList<MorvikEffectView*> buttons = tab ? tab->effectViews() : QList<MorvikEffectView*>();
            // Covers a destroyed tab, an unloaded view and a tab with fewer buttons than
            // effectCount.
            gone = i >= buttons.size();
            if (!gone)
                tab->fillButton(buttons.at(i), picture);
        });
        if (gone)
            return;
    }
}

void MorvikEffectsViewController::fillButton(MorvikEffectView* button, QImage& picture)
{
    // The tag is the button's number, not the filter's; getFilterByIndex translates it.
    const int effect = MorvikImageUtils::getFilterByIndex(button->tag());
    button->setName(platform::localized(effectName(effect)));
    if (MorvikLayerView* thumb = button->thumbView())
        thumb->setContents(MorvikImageUtils::filterCPUImage(picture, effect, false));
}

void MorvikEffectsViewController::touchesBegan(QWidget* touched)
{
    auto* button = qobject_cast<MorvikEffectView*>(touched);
    // A button without a tag property reads as 0 and is ignored, so tags have to start at 1.
    if (!button || button->tag() <= 0)
        return;
    // Unmarking comes before marking, so pressing the button already chosen leaves it marked.
    if (selectedView)
        selectedView->toggleSelected(false);
    selectedView = button;
    button->toggleSelected(true);
    setRenderEffect(button->tag());
    if (MorvikProjectViewController* screen = m_projectController.data(); screen && !screen->isSequencePlaying())
        screen->reloadCurrentImage();
}

void MorvikEffectsViewController::viewDidDisappear(bool animated)
{
    platform::ViewController::viewDidDisappear(animated);
    // The next viewWillAppear makes the pictures again, so they need not be held while the tab is
    // hidden.
    for (MorvikEffectView* button : effectViews()) {
        if (MorvikLayerView* thumb = button->thumbView())
            thumb->setContents(QImage());
    }
}

void MorvikEffectsViewController::viewDidUnload()
{
    selectedView = nullptr;
    platform::ViewController::viewDidUnload();
}

bool MorvikEffectsViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation)
{
    return platform::isPortrait(orientation);
}

bool MorvikEffectsViewController::eventFilter(QObject* watched, QEvent* event)
{
    const bool pressKey = event->type() == QEvent::KeyPress &&
                          platform::KeyboardNavigation::isPressKey(static_cast<QKeyEvent*>(event));
    // The view itself is watched for its size only, so a press beside the buttons does nothing. A
    // key press ends here, while a mouse press is passed on to the base class as well.
    if ((event->type() == QEvent::MouseButtonPress || pressKey) && watched != m_filteredView) {
        touchesBegan(qobject_cast<QWidget*>(watched));
        if (pressKey)
            return true;
    } else if (event->type() == QEvent::Resize && watched == m_filteredView) {
        layoutButtons();
    }
    return platform::ViewController::eventFilter(watched, event);
}

void MorvikEffectsViewController::layoutButtons()
{
    // Three columns of two rows when the tab is wider than tall, else two of three.
    const QList<MorvikEffectView*> buttons = effectViews();
    const QRect area = view()->rect().adjusted(8, 8, -8, -8);
    const bool wide = area.width() >= area.height();
    const int columns = wide ? 3 : 2;
    // Rounds up: six buttons in 3 columns give 2 rows, seven would give 3.
    const int rows = (int(buttons.size()) + columns - 1) / columns;
    const int gap = 8;
    const int w = std::max(0, (area.width() - gap * (columns - 1)) / columns);
    // A tab without buttons has 0 rows, hence the divisor of at least 1; the outer limit keeps a
    // very small tab from giving negative sizes.
    const int h = std::max(0, (area.height() - gap * (rows - 1)) / std::max(rows, 1));
    for (int i = 0; i < buttons.size(); ++i) {
        const int column = i % columns;
        const int row = i / columns;
        // Filled row by row: in the wide layout, button index 4 lands in column 1 of row 1.
        buttons.at(i)->setGeometry(area.x() + column * (w + gap), area.y() + row * (h + gap), w, h);
    }
}
