/*
 * Drives a capture from five items: a press, release or key on an item ends in runAction, which
 * starts, pauses or stops the capture thread held by the screen, or puts a settings panel over the
 * view. Reports come back through the callbacks, which rewrite item labels and the screen's
 * elapsed-time label. Whether the screen holds a thread decides what Capture and Cancel do, so it
 * is set before the thread starts and cleared after it is told to stop. The end of a capture
 * passes through didFinishedCapturing, which opens the project or leaves the screen.
 */
#include "capture/MorvikCaptureMenu.h"

#include <QKeyEvent>

#include <QDir>
#include <QLabel>
#include <QPushButton>
#include <QMouseEvent>
#include <QPixmap>
#include <QUrl>

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "capture/MorvikCaptureAlertTexts.h"
#include "capture/MorvikCaptureThread.h"
#include "capture/MorvikCaptureViewController.h"
#include "capture/MorvikClapTrigger.h"
#include "capture/MorvikWidgetCaptureInterval.h"
#include "capture/MorvikWidgetCaptureMore.h"
#include "capture/MorvikWidgetCaptureResolution.h"
#include "capture/WidgetAlpha.h"
#include "platform/core/Bundle.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/ui/ClockAnimation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopPanel.h"
#include "platform/ui/UiLoader.h"
#include "project/MorvikProjectViewController.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetToast.h"

namespace {

// One finger at a time, whichever menu it is on.
int s_touchedItem = -1;
// Where the pointer was at the last event, relative to the touched item, so that a move repaints
// only when it crosses the item's edge.
bool s_touchInside = false;

constexpr int kPortrait = int(platform::InterfaceOrientation::Portrait);

struct UnitWords {
    const char* timeScale;
    const char* one;
    const char* many;
};
// The first word of a row is compared with the stored time scale, so it must stay as it is; the
// other two are for display.
constexpr UnitWords kUnitWords[] = {
    {"milliseconds", "msec", "msecs"}, {"seconds", "sec", "secs"}, {"minutes", "min", "mins"}};

// Pads with zeros to at least two digits: 7 gives "07", while 123 stays "123".
QString twoDigits(long value)
{
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// The format is translated with "%i" still in it, since that is the text the lookup knows; the
// number goes in afterwards.
QString filled(const char* format, int value)
{
    return platform::localized(format).replace(QStringLiteral("%i"), QString::number(value));
}

}  // namespace

MorvikCaptureMenu::MorvikCaptureMenu(QWidget* parent) : QWidget(parent) {}

// The trigger's callback holds this menu's pointer, so listening must end before the menu is gone.
// The flag keeps a menu that began no listening from stopping somebody else's.
MorvikCaptureMenu::~MorvikCaptureMenu()
{
    if (m_listening)
        MorvikClapTrigger::stop();
}

void MorvikCaptureMenu::registerInterfaceClass()
{
    platform::UiLoader::registerWidget<MorvikCaptureMenu>(QStringLiteral("MorvikCaptureMenu"));
}

// Looked up on each call instead of being kept, so the answer follows the menu's place in the view
// tree. Callers must be ready for null.
MorvikCaptureViewController* MorvikCaptureMenu::captureController() const
{
    return qobject_cast<MorvikCaptureViewController*>(platform::ViewController::controllerOf(this));
}

// Null for an index out of range and also for an item already destroyed, as the list holds guarded
// pointers. The other item lookups rest on this.
QWidget* MorvikCaptureMenu::item(int index) const
{
    return index >= 0 && index < m_items.size() ? m_items[index].data() : nullptr;
}

// Relies on the order of the item's children: the first direct label is the text, the second,
// found by itemIcon, is the picture. Labels nested deeper are not counted.
QLabel* MorvikCaptureMenu::itemLabel(int index) const
{
    QWidget* i = item(index);
    const QList<QLabel*> parts = i ? i->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly) : QList<QLabel*>();
    return parts.isEmpty() ? nullptr : parts.first();
}

QLabel* MorvikCaptureMenu::itemIcon(int index) const
{
    QWidget* i = item(index);
    const QList<QLabel*> parts = i ? i->findChildren<QLabel*>(QString(), Qt::FindDirectChildrenOnly) : QList<QLabel*>();
    return parts.size() < 2 ? nullptr : parts[1];
}

bool MorvikCaptureMenu::isItemHighlighted(int index) const
{
    return index >= 0 && index < m_highlighted.size() && m_highlighted[index];
}

// 1 with "seconds" gives "1 sec", 5 gives "5 secs". A time scale not in the table leaves the unit
// empty after the space.
QString MorvikCaptureMenu::intervalLabel(int value, const QString& timeScale)
{
    QString unit;
    for (const UnitWords& words : kUnitWords)
        if (timeScale == QLatin1String(words.timeScale))
            unit = QString::fromLatin1(value == 1 ? words.one : words.many);
    return QStringLiteral("%1 %2").arg(value).arg(unit);
}

QString MorvikCaptureMenu::elapsedLabel(double seconds, int frames, bool stopMotion)
{
    const long secs = long(seconds);
    const long hours = secs / 3600;
    const long minutes = long(seconds / 60) - 60 * hours;
    const QString count = QStringLiteral("%1F").arg(frames);
    if (stopMotion)
        return count;
    if (secs < 3600)
        return QStringLiteral("%1:%2 %3").arg(twoDigits(minutes), twoDigits(secs % 60), count);
    return QStringLiteral("%1:%2:%3 %4").arg(twoDigits(hours), twoDigits(minutes), twoDigits(secs % 60), count);
}

// Minutes within the hour and seconds, without the hour part that elapsedLabel adds: 125.4 seconds
// gives "02:05".
QString MorvikCaptureMenu::elapsedItemLabel(double seconds)
{
    const long secs = long(seconds);
    const long minutes = long(seconds / 60) - 60 * (secs / 3600);
    return QStringLiteral("%1:%2").arg(twoDigits(minutes), twoDigits(secs % 60));
}

// Items are collected in child order, and that position is the index the Item values stand for, so
// reordering the children in the interface file would change what each one does.
void MorvikCaptureMenu::awakeFromInterfaceFile()
{
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Lets the item draw the gradient that paintGradient puts in its style sheet.
        child->setAttribute(Qt::WA_StyledBackground);
        child->setFocusPolicy(Qt::StrongFocus);
        child->installEventFilter(this);
        m_items.append(child);
    }
    // Must be as long as the item list before any painting, because paintGradient reads it by item
    // index without a range check of its own.
    m_highlighted = QList<bool>(m_items.size(), false);
    // A wrong count is only logged; the index checks in the lookups let the menu go on with the
    // items it has.
    if (m_items.size() != itemCount)
        platform::log(QStringLiteral("The capture menu has %1 items instead of %2").arg(m_items.size()).arg(itemCount));

    const platform::UserDefaults& defaults = platform::UserDefaults::standard();
    changeLabelFromMenu(CaptureItem, platform::localized("Capture"), QString());
    changeLabelFromMenu(CancelItem, platform::localized("Cancel"), QString());
    changeLabelFromMenu(MoreItem, platform::localized("More"), QString());
    // The stored interval takes the same path as one chosen in the panel, so the label is made in
    // one place.
    intervalSelectedCallback(int(defaults.integerForKey(QStringLiteral("captureinterval"))),
                             defaults.stringForKey(QStringLiteral("capturetimescale")));
    m_isVisible = true;
    for (int i = 0; i < m_items.size(); ++i)
        paintGradient(i);
}

// The colour is chosen by comparing with the translated words, so callers must pass the localized
// "Capture" or "Continue" to get red; other text turns white. The new text may be wider than the
// old, hence the layout at the end.
void MorvikCaptureMenu::changeLabelFromMenu(int index, const QString& text, const QString& imagePath)
{
    QLabel* label = itemLabel(index);
    if (!label)
        return;
    label->setText(text);
    const bool red = text == platform::localized("Capture") || text == platform::localized("Continue");
    const QColor colour = red ? QColor::fromHsvF(3.0 / 360.0, 0.88, 0.92) : QColor(Qt::white);
    label->setStyleSheet(QStringLiteral("color: %1;").arg(colour.name()));
    // An empty path keeps the icon the item already has.
    if (!imagePath.isEmpty())
        if (QLabel* icon = itemIcon(index))
            icon->setPixmap(QPixmap(imagePath));
    layoutItemContent(index);
}

void MorvikCaptureMenu::layoutItemContent(int index)
{
    QWidget* frame = item(index);
    QLabel* label = itemLabel(index);
    if (!frame || !label)
        return;
    constexpr int labelInset = 2;
    label->setGeometry(labelInset, label->y(), frame->width() - 2 * labelInset, label->height());
    if (QLabel* icon = itemIcon(index))
        icon->move((frame->width() - icon->width()) / 2, icon->y());
    // The file's size is the largest; a narrow window shrinks the text instead of cutting it.
    const char* const drawnSize = "drawnPointSize";
    // Remembered on the first layout only. Later fits start from this size again, so a label that
    // was shrunk can grow back when its text gets shorter or its frame wider.
    if (!label->property(drawnSize).isValid())
        label->setProperty(drawnSize, label->font().pointSizeF());
    QFont font = label->font();
    // Tries half-point steps downwards: from 12 it goes 12, 11.5, 11 and so on to 6, and stops at
    // the first that fits. If none does, the last size tried stays. A label whose size is already
    // below the limit keeps its font.
    for (double size = label->property(drawnSize).toDouble(); size >= smallestLabelPointSize; size -= 0.5) {
        font.setPointSizeF(size);
        if (QFontMetrics(font).horizontalAdvance(label->text()) <= label->width())
            break;
    }
    label->setFont(font);
}

void MorvikCaptureMenu::setHighlighted(int index, bool highlighted)
{
    if (index < 0 || index >= m_highlighted.size())
        return;
    m_highlighted[index] = highlighted;
    paintGradient(index);
}

// Lit items get the same grey at both ends, so they look flat. Otherwise the shade runs from top
// to bottom in portrait and from right to left in landscape.
void MorvikCaptureMenu::paintGradient(int index)
{
    QWidget* i = item(index);
    if (!i)
        return;
    const bool lit = m_highlighted[index];
    const int start = lit ? 77 : 38;  // white 0.3, else 0.15 to 0.05
    const int end = lit ? 77 : 13;
    const QString direction = m_portrait ? QStringLiteral("x1: 0.5, y1: 0, x2: 0.5, y2: 1")
                                         : QStringLiteral("x1: 0.6, y1: 0.5, x2: 0, y2: 0.5");
    // The "#name" selector limits the background to the item itself; without it the labels inside
    // would get the gradient too.
    i->setStyleSheet(QStringLiteral("#%1 { background: qlineargradient(%2, stop: 0 rgb(%3, %3, %3), stop: 1 rgb(%4, %4, %4)); }")
                         .arg(i->objectName(), direction)
                         .arg(start)
                         .arg(end));
}

// Items are direct children, so their geometry and the event position share the menu's
// coordinates. A press between items leaves no item touched, and the move and release that follow
// then do nothing.
void MorvikCaptureMenu::mousePressEvent(QMouseEvent* event)
{
    s_touchedItem = -1;
    s_touchInside = false;
    const QPoint at = event->position().toPoint();
    for (int i = 0; i < m_items.size(); ++i) {
        if (QWidget* it = m_items[i]; it && it->geometry().contains(at)) {
            s_touchedItem = i;
            s_touchInside = true;
            setHighlighted(i, true);
        }
    }
    // Keeps the press from travelling on to the view under the menu.
    event->accept();
}

void MorvikCaptureMenu::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* touched = item(s_touchedItem);
    if (!touched)
        return;
    const bool inside = touched->geometry().contains(event->position().toPoint());
    if (inside != s_touchInside) {
        s_touchInside = inside;
        setHighlighted(s_touchedItem, inside);
    }
}

// The touch state is cleared before the action runs, since the action may open a panel or leave
// the screen. Releasing outside the pressed item removes the highlight and runs nothing, which is
// how a press is called off.
void MorvikCaptureMenu::mouseReleaseEvent(QMouseEvent* event)
{
    const int touchedIndex = s_touchedItem;
    QWidget* touched = item(touchedIndex);
    s_touchedItem = -1;
    s_touchInside = false;
    if (!touched)
        return;
    setHighlighted(touchedIndex, false);
    if (touched->geometry().contains(event->position().toPoint()))
        runAction(touchedIndex);
}

bool MorvikCaptureMenu::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const qsizetype index = m_items.indexOf(qobject_cast<QWidget*>(watched));
        // Returning true uses the key up, so the item does not handle it a second time.
        if (index >= 0 && (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter)) {
            runAction(int(index));
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void MorvikCaptureMenu::runAction(int index)
{
    switch (index) {
    case CaptureItem:
        handleThreadState();
        break;
    case FramesItem:
        showSelectIntervalPopUp();
        break;
    case ResolutionItem:
        showSelectResolutionPopUp();
        break;
    case CancelItem:
        cancelOrStop();
        break;
    case MoreItem:
        showMoreSettingsPopUp();
        break;
    default:
        break;
    }
}

// With a thread on the screen this is the pause switch; without one it starts a new capture.
void MorvikCaptureMenu::handleThreadState()
{
    MorvikCaptureViewController* screen = captureController();
    if (!screen)
        return;
    if (const std::shared_ptr<MorvikCaptureThread>& running = screen->captureThread()) {
        running->togglePauseHandler();
        return;
    }
    const std::shared_ptr<MorvikCaptureThread> thread = MorvikCaptureThread::create();
    screen->setCaptureThread(thread);
    thread->setDelegate(this);
    thread->setCaptureMenu(this);
    thread->setCaptureSession(screen->captureSession());
    thread->setCaptureOrientation(int(screen->interfaceOrientation()));
    thread->setCapturePaused(false);
    // Started last, so that the delegate, menu, session, orientation and pause state set above are
    // in place when the thread begins.
    thread->start();
    screen->startDimTimer();

    if (QWidget* elapsed = screen->elapsedTimeLabel())
        WidgetAlpha::animate(elapsed, 1.0, startDuration);
    if (QWidget* flip = screen->flipCameraButton()) {
        const QPoint from = flip->pos();
        // Slides the button up until its bottom edge meets the top of its parent, out of sight.
        platform::ClockAnimation::animate(flip, startDuration, {from, QPoint(from.x(), -flip->height())},
                                          [flip](const QVariant& value) { flip->move(value.toPoint()); });
    }
    // Stop motion leaves the menu on screen and waits for claps; a timed capture slides it away.
    if (m_isStopMotion)
        beginRecordingAudio();
    else
        toggleMenuVisible();
    changeLabelFromMenu(CancelItem, platform::localized("Stop"),
                        platform::Bundle::pathForResource(QStringLiteral("MediaStop"), QStringLiteral("png"),
                                                          QStringLiteral("images")));
}

void MorvikCaptureMenu::cancelOrStop()
{
    MorvikCaptureViewController* screen = captureController();
    if (!screen)
        return;
    // Held by value, so the thread object lives through the stop and the clearing of the screen's
    // pointer, even if that pointer was the last other owner. Leaving the screen is then up to
    // didFinishedCapturing; only without a thread does this method leave at once.
    if (const std::shared_ptr<MorvikCaptureThread> thread = screen->captureThread()) {
        thread->stopCaptureHandler();
        screen->setCaptureThread(nullptr);
    } else {
        leaveScreen();
    }
}

// Gives back `refused` unchanged, so a caller returns on true even when the alert could not be
// made. The message is passed untranslated and localized here.
bool MorvikCaptureMenu::refuseWhileCapturing(bool refused, const char* message)
{
    if (!refused)
        return false;
    if (MorvikWidgetAlert* alert =
            MorvikWidgetAlert::initWithMessage(platform::localized("Capture is running"), platform::localized(message)))
        addToScreen(alert);
    return true;
}

void MorvikCaptureMenu::showSelectIntervalPopUp()
{
    MorvikCaptureViewController* screen = captureController();
    if (!screen)
        return;
    const std::shared_ptr<MorvikCaptureThread>& thread = screen->captureThread();
    // A paused capture may change its interval, so only an unpaused thread refuses.
    if (refuseWhileCapturing(thread && !thread->isPaused(), "You can't change the interval while capturing"))
        return;
    if (MorvikWidgetCaptureInterval* panel = MorvikWidgetCaptureInterval::init()) {
        panel->setDelegate(this);
        addToScreen(panel);
    }
}

void MorvikCaptureMenu::showSelectResolutionPopUp()
{
    MorvikCaptureViewController* screen = captureController();
    if (!screen)
        return;
    // Stricter than the interval: a paused capture refuses too, because any thread on the screen
    // counts.
    if (refuseWhileCapturing(screen->captureThread() != nullptr, "You can't change the resolution while capturing"))
        return;
    if (MorvikWidgetCaptureResolution* panel = MorvikWidgetCaptureResolution::init()) {
        panel->setDelegate(this);
        panel->checkValidSettings(screen->captureSession());
        addToScreen(panel);
    }
}

void MorvikCaptureMenu::showMoreSettingsPopUp()
{
    MorvikCaptureViewController* screen = captureController();
    if (!screen)
        return;
    const std::shared_ptr<MorvikCaptureThread>& thread = screen->captureThread();
    if (refuseWhileCapturing(thread && !thread->isPaused(), "You can't change these settings while capturing"))
        return;
    if (MorvikWidgetCaptureMore* panel = MorvikWidgetCaptureMore::init()) {
        // The choices of this panel go to the screen, unlike those of the interval and resolution
        // panels, which report to this menu.
        panel->setDelegate(screen);
        panel->checkValidSettings(screen->videoDevice());
        panel->selectCurrentModes(screen->videoDevice());
        addToScreen(panel);
    }
}

void MorvikCaptureMenu::intervalSelectedCallback(int value, const QString& timeScale)
{
    changeLabelFromMenu(FramesItem, intervalLabel(value, timeScale), QString());
    // Cleared before the thread is told of the interval, so isStopMotion already gives the new
    // mode if it is asked from there.
    m_isStopMotion = false;
    if (MorvikCaptureViewController* screen = captureController(); screen && screen->captureThread())
        screen->captureThread()->setCaptureInterval();
}

// Turning the mode off leaves the item's text alone; intervalSelectedCallback is what writes an
// interval there.
void MorvikCaptureMenu::setStopMotionMode(bool stopMotion)
{
    platform::log(QStringLiteral("Seting stop motion"));
    m_isStopMotion = stopMotion;
    if (stopMotion)
        changeLabelFromMenu(FramesItem, platform::localized("Stop Motion"), QString());
}

void MorvikCaptureMenu::resolutionSelectedCallback(const QString& resolution)
{
    if (MorvikCaptureViewController* screen = captureController())
        screen->setSessionResolution(resolution);
}

void MorvikCaptureMenu::didCapturedFrame(int capturedFrames)
{
    // Singular and plural are separate texts for translation: 1 gives "1 frame", 0 and 5 give "0
    // frames" and "5 frames".
    changeLabelFromMenu(FramesItem, filled(capturedFrames == 1 ? "%i frame" : "%i frames", capturedFrames), QString());
}

// In stop motion the Capture item keeps its word and only the screen's label changes. The frame
// count comes from the thread, or is 0 once the screen holds none.
void MorvikCaptureMenu::didUpdatedElapsedTime(double captureTotalTime)
{
    MorvikCaptureViewController* screen = captureController();
    const int frames = screen && screen->captureThread() ? screen->captureThread()->capturedFrames() : 0;
    if (!m_isStopMotion)
        changeLabelFromMenu(CaptureItem, elapsedItemLabel(captureTotalTime), QString());
    if (QLabel* label = screen ? screen->elapsedTimeLabel() : nullptr) {
        label->setText(elapsedLabel(captureTotalTime, frames, m_isStopMotion));
        screen->fitElapsedTimeLabel();
    }
}

void MorvikCaptureMenu::showElapsedMessage(const QString& message)
{
    if (MorvikCaptureViewController* screen = captureController())
        if (QLabel* label = screen->elapsedTimeLabel()) {
            label->setText(message);
            screen->fitElapsedTimeLabel();
        }
}

// Portrait makes a bar along the bottom edge, landscape a column down the side. The item loops
// come after the menu's own geometry and before any move out of sight.
void MorvikCaptureMenu::adjustLayoutToOrientation(int orientation)
{
    QWidget* host = parentWidget();
    if (!host || !screenView())
        return;
    m_portrait = orientation == kPortrait;
    if (m_portrait)
        setGeometry(x(), host->height() - portraitHeight, host->width(), portraitHeight);
    else
        setGeometry(x(), 0, landscapeWidth, host->height());
    const int count = int(m_items.size());
    for (int i = 0; i < count; ++i) {
        QWidget* it = m_items[i];
        // Portrait shares the width in whole pixels: 375 over five items gives 75 each, at 0, 75,
        // 150, 225 and 300. Landscape stacks them 60 apart. With no items the loop never runs, so
        // nothing is divided by zero.
        if (!it)
            continue;
        if (m_portrait)
            it->setGeometry(i * (host->width() / count), 0, host->width() / count, it->height());
        else
            it->setGeometry(0, landscapeItemHeight * i, landscapeWidth, it->height());
    }
    // Needs the item widths set just above, since labels are fitted to them.
    for (int i = 0; i < count; ++i)
        layoutItemContent(i);
    // The geometry set above can bring a hidden menu back into view, so it is moved past the
    // bottom or left edge again.
    if (!m_isVisible) {
        if (m_portrait)
            move(0, screenView()->height());
        else
            move(-width(), y());
    }
    // The gradient's direction depends on the orientation, so all items are painted anew.
    for (int i = 0; i < count; ++i)
        paintGradient(i);
}

// In portrait, with a view 667 high and a menu 60 high, hiding slides to y 667 and showing to y
// 607. In landscape the menu moves between x 0 and minus its width.
void MorvikCaptureMenu::toggleMenuVisible()
{
    QWidget* view = screenView();
    const int viewHeight = view ? view->height() : 0;
    const bool portrait = screenOrientation() == kPortrait;
    QPoint to = pos();
    double duration = 0.0;
    if (m_isVisible) {
        duration = hideDuration;
        if (portrait)
            to.setY(viewHeight);
        else
            to.setX(-width());
    } else {
        duration = showDuration;
        if (portrait)
            to.setY(viewHeight - height());
        else
            to.setX(0);
    }
    // Flipped before the slide ends, so isVisible tells where the menu is heading and a second
    // call in mid-slide turns it back.
    m_isVisible = !m_isVisible;
    // A slide still under way gives way to the new one, which starts where it stopped.
    if (m_slide) {
        m_slide->stop();
        m_slide->deleteLater();
    }
    m_slide = platform::ClockAnimation::animate(this, duration, {pos(), to},
                                                [this](const QVariant& value) { move(value.toPoint()); });
}

void MorvikCaptureMenu::createErrorAlert(platform::WriteCause cause)
{
    const MorvikCaptureAlertTexts::Texts texts = MorvikCaptureAlertTexts::projectFailed(cause);
    MorvikWidgetAlert* alert = MorvikWidgetAlert::initWithMessage(texts.title, texts.message);
    if (!alert)
        return;
    // Dismissing this alert must end in alertDismissedWithResponse, which leaves the screen, as
    // there is no project to capture into.
    alert->setDelegate(this);
    addToScreen(alert);
}

// No delegate is set here, so closing the alert does not end the capture; the user still has
// Continue and Stop.
void MorvikCaptureMenu::showCapturePausedAlert(platform::WriteCause cause)
{
    const MorvikCaptureAlertTexts::Texts texts = MorvikCaptureAlertTexts::capturePaused(cause);
    if (MorvikWidgetAlert* alert = MorvikWidgetAlert::initWithMessage(texts.title, texts.message))
        addToScreen(alert);
}

void MorvikCaptureMenu::alertDismissedWithResponse(int, int)
{
    // Whichever button was pressed, the capture ends as one without a project.
    didFinishedCapturing(nullptr);
}

// Three ends are possible: no project just leaves the screen, a project without frames is removed
// first, and one with frames is opened.
void MorvikCaptureMenu::didFinishedCapturing(ProjectRecord* project)
{
    // Every capture ends the listening, stop motion or not.
    stopRecordingAudio();
    if (project && project->frames().isEmpty()) {
        // The folder goes first because its path is read from the record, which must not be used
        // after its deletion below. Only a valid local path is removed.
        const QUrl folder = AppFolders::fileURLInLibrary(project->directory());
        if (folder.isValid() && folder.isLocalFile())
            QDir(folder.toLocalFile()).removeRecursively();
        platform::store::ManagedObjectContext* context = ProjectStore::shared().managedObjectContext();
        context->deleteObject(project);
        QString error;
        // A failed save is logged and does not keep the user on the screen.
        if (!context->save(&error))
            platform::log(QStringLiteral("The empty project could not be removed from the store: %1").arg(error));
    } else if (project) {
        openProject(project);
        // Returns here because the project screen now lies over this one; leaving as well would
        // act on the same navigation stack.
        return;
    }
    leaveScreen();
}

void MorvikCaptureMenu::openProject(ProjectRecord* project)
{
    MorvikCaptureViewController* screen = captureController();
    platform::NavigationController* navigation = screen ? screen->navigationController() : nullptr;
    // Once: a second end of the same capture must not open the project twice.
    if (!navigation || navigation->topViewController() != screen)
        return;
    auto* projectScreen = new MorvikProjectViewController;
    // Given its project before the push, so the screen has its data when it is shown.
    projectScreen->setProjectData(project);
    navigation->pushViewController(projectScreen, true);
}

void MorvikCaptureMenu::leaveScreen()
{
    MorvikCaptureViewController* screen = captureController();
    platform::NavigationController* navigation = screen ? screen->navigationController() : nullptr;
    // Once: a second end of the same capture must not take the screen below with it.
    if (navigation && navigation->topViewController() == screen)
        navigation->popViewControllerAnimated(true);
}

void MorvikCaptureMenu::beginRecordingAudio()
{
    // The callback keeps `this`; stopRecordingAudio or the destructor must end the listening while
    // the menu still exists. If the trigger cannot begin, no hint to clap is shown.
    m_listening = MorvikClapTrigger::begin(this, [this] { clapDetected(); });
    if (!m_listening)
        return;
    MorvikWidgetToast* toast = MorvikWidgetToast::init();
    QWidget* view = screenView();
    if (!toast || !view)
        return;
    toast->setShowInterval(clapHintInterval);
    if (QLabel* message = toast->messageLabel())
        message->setText(platform::localized("Clap to take a picture"));
    if (QLabel* second = toast->subMessageLabel())
        second->setText(platform::localized("You can trigger the capture with the sound of your hands"));
    platform::addSubview(view, toast);
}

// May be called at any time and more than once: without listening begun by this menu it does
// nothing.
void MorvikCaptureMenu::stopRecordingAudio()
{
    if (!m_listening)
        return;
    m_listening = false;
    MorvikClapTrigger::stop();
}

void MorvikCaptureMenu::clapDetected()
{
    MorvikCaptureViewController* screen = captureController();
    // A clap takes a paused thread out of its pause; one already running is left alone. The toast
    // appears in both cases.
    if (screen && screen->captureThread() && screen->captureThread()->isPaused())
        screen->captureThread()->setCapturePaused(false);
    MorvikWidgetToast* toast = MorvikWidgetToast::initWithStyle(1);
    QWidget* view = screenView();
    if (!toast || !view)
        return;
    toast->setShowInterval(clapToastInterval);
    if (QLabel* message = toast->messageLabel())
        message->setText(platform::localized("Clap Detected !"));
    platform::addSubview(view, toast);
}

// Takes the panel over in either case: with no view it is deleted at once, so a caller must finish
// setting it up beforehand and not touch it after.
void MorvikCaptureMenu::addToScreen(QWidget* panel)
{
    QWidget* view = screenView();
    if (!view) {
        delete panel;
        return;
    }
    panel->setGeometry(view->rect());
    platform::addSubview(view, panel);
}

// Falls back to the parent widget when no capture screen is found, so the menu can still be laid
// out and show panels there.
QWidget* MorvikCaptureMenu::screenView() const
{
    MorvikCaptureViewController* screen = captureController();
    return screen ? screen->view() : parentWidget();
}

int MorvikCaptureMenu::screenOrientation() const
{
    MorvikCaptureViewController* screen = captureController();
    // Without a screen the last layout decides. Which landscape side is given makes no difference
    // to toggleMenuVisible, which only asks whether it is portrait.
    return screen ? int(screen->interfaceOrientation())
                  : int(m_portrait ? platform::InterfaceOrientation::Portrait : platform::InterfaceOrientation::LandscapeRight);
}
