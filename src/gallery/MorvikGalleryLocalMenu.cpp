/*
 * Runs the menu that slides in over a project header or clip row, in one of two styles that decide
 * its items and the kind of record it acts on. A mouse release or a press key picks an item by its
 * tag, and doWhatItDoes carries it out after a short delay. Delete confirmations and the publish
 * sheet answer to this object after it has begun to slide away, so it is destroyed only once it
 * has both left its row and been forgotten. The record, list and index must be set before
 * animateIn. Last style, clip count, touched item and movie player are shared by all menus.
 */
#include "gallery/MorvikGalleryLocalMenu.h"

#include <QLabel>
#include <QKeyEvent>
#include <QMouseEvent>

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/ProjectRecord.h"
#include "app/store/RenderedRecord.h"
#include "gallery/GalleryInterface.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikGalleryLocalProject.h"
#include "gallery/MorvikGalleryScreens.h"
#include "gallery/MorvikPublishChoice.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/device/IdleTimer.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/store/ManagedObjectContext.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/media/FullScreenMoviePlayer.h"
#include "platform/ui/ClockAnimation.h"
#include "platform/ui/KeyboardNavigation.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikRowMenu.h"
#include "widgets/MorvikStyleLoader.h"
#include "widgets/MorvikWidgetAlert.h"

namespace {

// One copy for the run.
int lastMenuStyle = 0;
// Set when a project menu slides in and tested again when its rendered item is chosen, so the
// label and the action go by the same count.
int lastProjectClipCount = 0;
// Becomes null by itself if the item is destroyed between press and release.
QPointer<QWidget> touched;
// Lets a move restyle the item only when the pointer crosses its edge, not on every event.
bool touchedHighlighted = false;
// Outlives the menu that started the film, so the next menu can dismiss a player still open.
QPointer<platform::FullScreenMoviePlayer> watchedPlayer;

constexpr int largestPoints = 10;
constexpr int smallestPoints = 7;

// The app's one navigation controller, which holds the gallery screen.
platform::NavigationController* navigationFor(const MorvikGalleryLocalController* list)
{
    return list ? list->navigationController() : nullptr;
}

}  // namespace

const QColor MorvikGalleryLocalMenu::highlightColour{80, 80, 80, 255};

MorvikGalleryLocalMenu::MorvikGalleryLocalMenu(QWidget* parent) : QWidget(parent)
{
    // A QWidget subclass without its own painting draws a style sheet background only with this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    MorvikRowMenu::followRowSize(this);
}

MorvikGalleryLocalMenu::~MorvikGalleryLocalMenu() = default;

void MorvikGalleryLocalMenu::setParentController(MorvikGalleryLocalController* list)
{
    m_parentController = list;
    m_parentGuard = list;
}

// Returns null when the interface cannot be loaded; the style is recorded as the last one even
// then.
MorvikGalleryLocalMenu* MorvikGalleryLocalMenu::initWithStyle(int style)
{
    GalleryInterface::registerClasses();
    MorvikGalleryLocalMenu* menu = MorvikStyleLoader::load<MorvikGalleryLocalMenu>("CellGalleryLocal", style);
    if (menu)
        menu->m_style = style;
    lastMenuStyle = style;
    return menu;
}

int MorvikGalleryLocalMenu::style() const
{
    return m_style;
}

int MorvikGalleryLocalMenu::lastStyle()
{
    return lastMenuStyle;
}

platform::FullScreenMoviePlayer* MorvikGalleryLocalMenu::moviePlayer()
{
    return watchedPlayer;
}

QWidget* MorvikGalleryLocalMenu::touchedItem()
{
    return touched;
}

bool MorvikGalleryLocalMenu::isTouchedItemHighlighted()
{
    return touchedHighlighted;
}

QWidget* MorvikGalleryLocalMenu::expandedView() const
{
    return findChild<QWidget*>(QStringLiteral("expandedView"));
}

QLabel* MorvikGalleryLocalMenu::label(const char* name) const
{
    return findChild<QLabel*>(QString::fromLatin1(name));
}

// A child without a tag property reads as 0, so real items carry tags above 0 and the other
// methods filter on that.
QWidget* MorvikGalleryLocalMenu::item(int tag) const
{
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property("tag").toInt() == tag)
            return child;
    }
    return nullptr;
}

// The cast is unchecked: the style alone says what m_menuData points to, so the data set must
// match it. A clip menu gets null here, as a project menu does from clip().
ProjectRecord* MorvikGalleryLocalMenu::project() const
{
    return m_style == projectStyle ? static_cast<ProjectRecord*>(m_menuData) : nullptr;
}

RenderedRecord* MorvikGalleryLocalMenu::clip() const
{
    return m_style == clipStyle ? static_cast<RenderedRecord*>(m_menuData) : nullptr;
}

QWidget* MorvikGalleryLocalMenu::hostView() const
{
    return parentController() ? parentController()->hostView() : nullptr;
}

// Starts from the present x, so a menu sent away while still coming in turns back from where it is
// instead of jumping. The earlier slide is stopped first, or two animations would move the widget
// at once.
void MorvikGalleryLocalMenu::slide(double toX, double duration, std::function<void()> finished)
{
    if (m_slide)
        m_slide->stop();
    m_slide = platform::ClockAnimation::animate(
        this, duration, {double(x()), toX},
        [this](const QVariant& value) {
            if (value.isValid())
                move(qRound(value.toDouble()), y());
        },
        std::move(finished));
}

// The width must be set by now, as it gives the starting point: a menu 320 wide starts at x = -320
// and ends at 0. The texts are looked up by child name, and a label the interface lacks is passed
// over.
void MorvikGalleryLocalMenu::animateIn()
{
    move(-width(), y());
    slide(0.0, slideInDuration, {});
    const auto setText = [this](const char* name, const char* english) {
        if (QLabel* found = label(name))
            found->setText(platform::localized(english));
    };
    if (m_style == clipStyle) {
        setText("watchLabel", "Watch Video");
        setText("publishLabel", "Publish Online");
        setText("delRenderedLabel", "Delete Rendered");
        setText("dismissLabel", "Dismiss Dialog");
    } else if (m_style == projectStyle) {
        const MorvikGalleryLocalController* list = parentController();
        const bool expanded = list && list->isSectionExpanded(m_parentIndex.section);
        lastProjectClipCount = project() ? int(project()->renderedCount()) : 0;
        if (lastProjectClipCount > 0) {
            setText("expandedLabel", expanded ? "Hide Rendered" : "Show Rendered");
        } else {
            setText("expandedLabel", "Not Rendered");
            // Without clips there is nothing to show or hide. This attribute takes the item out of
            // both ways of choosing: itemAt returns null for it and liveItems leaves it out of the
            // arrow keys' round.
            if (QWidget* view = expandedView())
                view->setAttribute(Qt::WA_TransparentForMouseEvents);
            if (QLabel* shown = label("expandedLabel"))
                shown->setEnabled(false);  // drawn dimmed: it takes no touches
        }
        setText("detailsLabel", "Project Details");
        setText("zipLabel", "Zip to Documents");
        setText("delProjectLabel", "Delete Project");
        setText("dismissLabel", "Dismiss Dialog");
    } else {
        return;
    }
    layOutItems();
}

// Runs after the texts are set and again on each resize. Untagged children are decoration and get
// no share of the width.
void MorvikGalleryLocalMenu::layOutItems()
{
    QList<QWidget*> items;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property("tag").toInt() > 0)
            items.append(child);
    }
    MorvikRowMenu::shareWidthAmong(items, shownPartOfRow(), QMargins(4, 4, 4, 4), largestPoints, smallestPoints);
}

// The part of the row that the list shows, in the menu's coordinates, so that items do not land
// beyond the list's edge. A row 600 wide at x = 0 in a list 480 wide gives 480. Without a list
// around the row, the whole menu is used.
QRect MorvikGalleryLocalMenu::shownPartOfRow() const
{
    const QWidget* row = parentWidget();
    const QWidget* list = row ? row->parentWidget() : nullptr;
    if (!list)
        return rect();
    const QRect shown = QRect(row->mapFromParent(QPoint(0, 0)), list->size()) & row->rect();
    // Only the horizontal part is taken from the overlap, so a row scrolled half out at the top
    // keeps items of full height. A row wholly out of view falls back to the full rectangle rather
    // than an empty one.
    return shown.isEmpty() ? rect() : QRect(shown.x(), 0, shown.width(), height());
}

void MorvikGalleryLocalMenu::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOutItems();
}

void MorvikGalleryLocalMenu::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    takeKeyboardFocus();
}

QList<QWidget*> MorvikGalleryLocalMenu::liveItems() const
{
    QList<QWidget*> items;
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (child->property("tag").toInt() > 0 && !child->testAttribute(Qt::WA_TransparentForMouseEvents))
            items.append(child);
    }
    return items;
}

// Called on each show. The focus policy has to be set before the arrow keys or Tab can reach the
// items.
void MorvikGalleryLocalMenu::takeKeyboardFocus()
{
    const QList<QWidget*> items = liveItems();
    for (QWidget* itemView : items)
        itemView->setFocusPolicy(Qt::StrongFocus);
    if (!items.isEmpty())
        items.first()->setFocus(Qt::OtherFocusReason);
}

// Keys that a focused item ignores arrive here, and focusWidget tells which item it was. Keys
// other than the press keys and arrows go on to the parent widgets.
void MorvikGalleryLocalMenu::keyPressEvent(QKeyEvent* event)
{
    const QList<QWidget*> items = liveItems();
    const qsizetype at = items.indexOf(focusWidget());
    if (platform::KeyboardNavigation::isPressKey(event)) {
        // A press key is swallowed even when no item has the focus or the menu is sliding out, so
        // it cannot act on the list below.
        if (at >= 0 && !m_slidingOut) {
            const int tag = items.at(at)->property("tag").toInt();
            platform::dispatch::after(actionDelay, this, [this, tag] { doWhatItDoes(tag); });
        }
        return;
    }
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        step = -1;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        step = 1;
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    // The arrows stay in the menu: they would move the list under it.
    if (items.isEmpty())
        return;
    // Wraps at both ends; adding the size keeps the remainder from going negative. With 4 items,
    // left from item 0 gives (0 - 1 + 4) % 4 = 3, and right from item 3 gives 8 % 4 = 0. With no
    // item focused, right starts at the first and left at the last.
    const qsizetype next = at < 0 ? (step > 0 ? 0 : items.size() - 1) : (at + step + items.size()) % items.size();
    items.at(next)->setFocus(Qt::TabFocusReason);
}

// Later calls do nothing, so several causes may close the same menu. At the end it is only taken
// off its row, since an alert or sheet may still want its record and index; it is deleted here
// only if forget came first.
void MorvikGalleryLocalMenu::animateOutAndRemove()
{
    if (m_slidingOut)
        return;
    m_slidingOut = true;
    slide(-width(), slideOutDuration, [this] {
        hide();
        setParent(nullptr);
        if (m_forgotten)
            deleteLater();
    });
}

// The other half of that agreement. A menu already off its row is deleted now; one still on it is
// only marked, and the end of its slide deletes it.
void MorvikGalleryLocalMenu::forget()
{
    m_forgotten = true;
    if (!parentWidget())
        deleteLater();
}

QWidget* MorvikGalleryLocalMenu::itemAt(const QPoint& position) const
{
    // Climbs from the deepest child hit to the menu's direct child, so a press on a label inside
    // an item counts as the item. A press between items gives null.
    for (QWidget* hit = childAt(position); hit && hit != this; hit = hit->parentWidget()) {
        if (hit->parentWidget() == this)
            return hit->testAttribute(Qt::WA_TransparentForMouseEvents) ? nullptr : hit;
    }
    return nullptr;
}

void MorvikGalleryLocalMenu::highlight(QWidget* itemView, bool on)
{
    itemView->setAttribute(Qt::WA_StyledBackground);
    // The colour's name has no alpha: 80, 80, 80 becomes #505050.
    itemView->setStyleSheet(on ? QStringLiteral("background-color: %1;").arg(highlightColour.name())
                               : QStringLiteral("background-color: transparent;"));
    touchedHighlighted = on;
}

// Also clears what an earlier press left behind, so a press between items leaves no item for the
// move and release to act on.
void MorvikGalleryLocalMenu::mousePressEvent(QMouseEvent* event)
{
    QWidget* itemView = itemAt(event->position().toPoint());
    touched = itemView;
    touchedHighlighted = false;
    if (itemView)
        highlight(itemView, true);
}

void MorvikGalleryLocalMenu::mouseMoveEvent(QMouseEvent* event)
{
    QWidget* itemView = touched;
    if (!itemView)
        return;
    // Items are direct children, so their geometry and the event's position share the menu's
    // coordinates.
    const bool inside = itemView->geometry().contains(event->position().toPoint());
    if (!inside && touchedHighlighted)
        highlight(itemView, false);
    else if (inside && !touchedHighlighted)
        highlight(itemView, true);
}

// Acts only if the pointer is still over the item pressed, so dragging off it cancels. Nothing
// removes the highlight here, so it stays visible during the delay.
void MorvikGalleryLocalMenu::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget* released = touched;
    touched = nullptr;
    if (!released || !released->geometry().contains(event->position().toPoint()))
        return;
    // The tag is copied now because touched is already cleared and the action runs later.
    const int tag = released->property("tag").toInt();
    platform::dispatch::after(actionDelay, this, [this, tag] { doWhatItDoes(tag); });
}

// Details leaves the menu open; the other items that act slide it out. Unknown tags do nothing.
void MorvikGalleryLocalMenu::doWhatItDoes(int tag)
{
    switch (tag) {
    case DetailsItem: {
        platform::NavigationController* navigation = navigationFor(parentController());
        platform::ViewController* screen = navigation ? MorvikGalleryScreens::makeProjectScreen(project()) : nullptr;
        if (screen)
            navigation->pushViewController(screen, true);
        else
            MorvikGalleryScreens::showNotAvailable(hostView(), platform::localized("The project screen"));
        break;
    }
    case RenderedItem:
        if (lastProjectClipCount < 1)
            return;
        // The header is reached through the menu's parent, which the end of the slide clears, so
        // it is toggled before the menu is sent away.
        if (auto* header = qobject_cast<MorvikGalleryLocalProject*>(parentWidget()))
            header->toggleState();
        animateOutAndRemove();
        break;
    case DeleteItem:
        // Only the question is put here; the delete waits for the alert's answer, which reaches
        // this menu through alertDismissedWithResponse.
        if (m_style == projectStyle)
            showDeleteProjectConfirmation();
        else
            showDeleteRenderedConfirmation();
        animateOutAndRemove();
        break;
    case DismissItem:
        animateOutAndRemove();
        break;
    case WatchItem:
        showRenderedMovie();
        animateOutAndRemove();
        break;
    case PublishItem:
        showUploadOptions();
        animateOutAndRemove();
        break;
    case ZipItem:
        prepareZipForiTunes(true);
        animateOutAndRemove();
        break;
    default:
        break;
    }
}

namespace {

// A store that cannot be written would keep the record of what a delete removed from
// disk and bring its row back at the next launch, so nothing is deleted at all.
bool storeRefusesChanges()
{
    platform::store::ManagedObjectContext* context = ProjectStore::shared().managedObjectContext();
    return context && context->persistentStoreCoordinator().isReadOnly();
}

}  // namespace

// The response code travels with the alert and comes back with its answer, telling which question
// was answered. Without a host view nothing is shown, and so nothing can be deleted.
void MorvikGalleryLocalMenu::showConfirmation(int responseCode, const QString& message)
{
    QWidget* host = hostView();
    if (host && storeRefusesChanges()) {
        platform::log(QStringLiteral("Delete refused: the project store is read-only"));
        // This alert gets no delegate or response code, so dismissing it cannot start a delete.
        MorvikWidgetAlert* refusal =
            MorvikWidgetAlert::initWithMessage(platform::localized("Projects cannot be changed"),
                                               platform::localized("The project store cannot be written, so nothing was deleted."));
        if (refusal) {
            refusal->setGeometry(host->rect());
            platform::addSubview(host, refusal);
        }
        return;
    }
    MorvikWidgetAlert* alert = host ? MorvikWidgetAlert::initWithStyle(1) : nullptr;
    if (!alert)
        return;
    alert->setGeometry(host->rect());
    alert->setDelegate(this);
    alert->setResponseCode(responseCode);
    alert->titleLabel()->setText(platform::localized("Confirm exclusion"));
    alert->messageLabel()->setText(message);
    platform::addSubview(host, alert);
}

void MorvikGalleryLocalMenu::showDeleteProjectConfirmation()
{
    // The name goes in after translation, so each language can put %@ where its grammar wants it.
    // A title of Demo ends the English text with "named Demo?".
    if (const ProjectRecord* record = project())
        showConfirmation(DeleteProjectResponse,
                         platform::localized("Are you sure to exclude the whole project named %@?")
                             .replace(QLatin1String("%@"), record->title()));
}

void MorvikGalleryLocalMenu::showDeleteRenderedConfirmation()
{
    if (const RenderedRecord* record = clip())
        showConfirmation(DeleteRenderedResponse,
                         platform::localized("Are you sure to exclude the rendered clip named %@?")
                             .replace(QLatin1String("%@"), record->filename()));
}

// Button 1 is the only one that acts. The record and index are those the menu was opened with,
// which is why it must still exist after sliding out.
void MorvikGalleryLocalMenu::alertDismissedWithResponse(int responseCode, int buttonCode)
{
    MorvikGalleryLocalController* list = parentController();
    if (buttonCode != 1 || !list)
        return;
    switch (responseCode) {
    case DeleteProjectResponse:
        list->deleteProjectData(project(), m_parentIndex);
        break;
    case DeleteRenderedResponse:
        list->deleteRenderedData(clip(), m_parentIndex);
        break;
    case ZipResponse:
        zipAndSentToiTunes();
        break;
    default:
        break;
    }
}

void MorvikGalleryLocalMenu::showRenderedMovie()
{
    const RenderedRecord* record = clip();
    const QUrl movie = record ? AppFolders::fileURLInLibrary(record->filepath()) : QUrl();
    MorvikGalleryLocalController* list = parentController();
    // Checked before anything changes, so a clip without a usable file leaves a running player and
    // the idle timer as they were.
    if (movie.isEmpty() || !list)
        return;
    if (watchedPlayer)
        watchedPlayer->dismiss();
    watchedPlayer = new platform::FullScreenMoviePlayer(movie);
    // Comes after the old player's dismissal, so a finish signal sent during it cannot turn the
    // idle timer back on for the new film.
    platform::IdleTimer::shared().setDisabled(true);
    // The player, not the menu, is the connection's context: the menu slides out at once and may
    // be gone before the film ends, and the idle timer must still be turned on again.
    connect(watchedPlayer, &platform::FullScreenMoviePlayer::playbackFinished, watchedPlayer,
            [] { platform::IdleTimer::shared().setDisabled(false); });
    watchedPlayer->prepareToPlay();
    watchedPlayer->present(list->view());
    watchedPlayer->play();
}

// The sheet can stay open longer than the menu lives. The guarded pointer then drops the choice
// instead of calling into a deleted menu.
void MorvikGalleryLocalMenu::showUploadOptions()
{
    MorvikGalleryLocalController* list = parentController();
    if (!list || !clip())
        return;
    // Over the whole window, not the list between the gallery's bars: the sheet has
    // the most room there.
    MorvikPublishChoice::showInView(list->view()->window(),
                                    [self = QPointer<MorvikGalleryLocalMenu>(this)](int index) {
                                        if (self)
                                            self->actionSheet(index);
                                    });
}

// The list's view and navigation controller are passed on, not the menu, which is leaving its row
// by the time a choice arrives.
void MorvikGalleryLocalMenu::actionSheet(int buttonIndex)
{
    if (MorvikGalleryLocalController* list = parentController())
        MorvikPublishChoice::answer(buttonIndex, clip(), list->view(), navigationFor(list));
}

// Needs both a list and a clip; a project menu has no clip, so the call does nothing there.
void MorvikGalleryLocalMenu::uploadMorvikGallery()
{
    if (MorvikGalleryLocalController* list = parentController(); list && clip())
        MorvikPublishChoice::uploadMorvikGallery(clip(), list->view(), navigationFor(list));
}

void MorvikGalleryLocalMenu::showShareUploaded()
{
    if (MorvikGalleryLocalController* list = parentController(); list && clip())
        MorvikPublishChoice::showShareUploaded(clip(), list->view());
}
