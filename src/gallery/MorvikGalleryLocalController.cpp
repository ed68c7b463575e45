/*
 * Drives the table of projects and their clips, with a section per project and a row per clip
 * while the section is expanded. Appearing restores the scroll position and fetches the data;
 * disappearing closes the menu, saves the position and drops the pictures. Cells are filled from
 * their index path, which is looked up afresh in the sorted clips each time. One menu at a time
 * lies over a header or a row, and m_menuView tracks it. The expanded mode and the scroll position
 * are file-level, so they outlive a single controller.
 */
#include "gallery/MorvikGalleryLocalController.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLocale>

#include "app/AppFolders.h"
#include "app/store/ProjectRecord.h"
#include "app/store/RenderedRecord.h"
#include "gallery/GalleryInterface.h"
#include "gallery/MorvikGalleryLocalCell.h"
#include "gallery/MorvikGalleryLocalMenu.h"
#include "gallery/MorvikGalleryLocalProject.h"
#include "gallery/MorvikGalleryViewController.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/AsyncImageView.h"
#include "platform/net/ImageCache.h"
#include "platform/ui/ClockAnimation.h"
#include "util/MorvikGeneralUtils.h"

namespace {

// One copy for the run, shared by every list.
bool expandedMode = false;
// Written when a list disappears and read when one appears, so a new controller starts where the
// last one stopped.
QPoint savedScrollOffset;

}  // namespace

MorvikGalleryLocalController::MorvikGalleryLocalController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewGalleryLocal"), parent)
{
    // Done in the constructor so that the classes are known before the view's interface file is
    // loaded.
    GalleryInterface::registerClasses();
}

MorvikGalleryLocalController::~MorvikGalleryLocalController()
{
    // The menu was handed this controller when it opened, so it is told before the controller
    // goes.
    if (MorvikGalleryLocalMenu* open = m_menuView)
        open->forget();
    // The table was given this object as data source and delegate, so both are cleared in case it
    // lives longer.
    if (m_table) {
        m_table->setDataSource(nullptr);
        m_table->setDelegate(nullptr);
    }
}

bool MorvikGalleryLocalController::getExpanded()
{
    return expandedMode;
}

void MorvikGalleryLocalController::setExpanded(bool expanded)
{
    expandedMode = expanded;
}

QString MorvikGalleryLocalController::formattedDate(const QDateTime& timestamp)
{
    // The month's name in the user's language, as every text of the app.
    return QLocale().toString(timestamp.toLocalTime(), QStringLiteral("MMM dd, yyyy HH:mm"));
}

MorvikGalleryViewController* MorvikGalleryLocalController::parentController() const
{
    // Null when the parent is of another class; setNotificationButton then does nothing and
    // hostView falls back to this controller's own view.
    return qobject_cast<MorvikGalleryViewController*>(parent());
}

QWidget* MorvikGalleryLocalController::hostView() const
{
    if (MorvikGalleryViewController* gallery = parentController())
        return gallery->view();
    return isViewLoaded() ? const_cast<MorvikGalleryLocalController*>(this)->view() : nullptr;
}

void MorvikGalleryLocalController::viewDidLoad()
{
    platform::ViewController::viewDidLoad();
    m_table = outlet<platform::TableView>("table");
    m_messageLabel = outlet<QLabel>("messageLabel");
    // The message label takes no mouse events, so presses on it reach what lies beneath.
    if (m_messageLabel)
        m_messageLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_sections.clear();
    m_headers.clear();
    m_headerShelf = new QWidget(view());
    m_headerShelf->hide();
    if (m_table) {
        m_table->setSectionFooterHeight(0);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
    }
    // Read again at each load of the view, which replaces a value given through setExpanded.
    expandedMode = platform::UserDefaults::standard().boolForKey(QStringLiteral("galleryexpanded"));
}

void MorvikGalleryLocalController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    if (m_table)
        m_table->setContentOffset(savedScrollOffset, false);
    platform::net::ImageCache::shared().setEnabled(false);
}

void MorvikGalleryLocalController::viewDidAppear(bool animated)
{
    platform::ViewController::viewDidAppear(animated);
    deleteFlag = false;
    getData(m_fetched);
}

void MorvikGalleryLocalController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    platform::log(QStringLiteral("Disapering"));
    closeMenu();
    // Saved while the table is still there, for viewWillAppear to restore.
    if (m_table)
        savedScrollOffset = m_table->contentOffset();
    // Put off to a later turn of the main queue. The controller may be destroyed before that,
    // which the QPointer detects.
    platform::dispatch::mainAsync([self = QPointer<MorvikGalleryLocalController>(this)] {
        if (self)
            self->cleanAllImages();
    });
}

// The pointers and lists refer to the view that is gone; viewDidLoad sets them up again.
void MorvikGalleryLocalController::viewDidUnload()
{
    platform::ViewController::viewDidUnload();
    m_table = nullptr;
    m_messageLabel = nullptr;
    m_sections.clear();
    m_headers.clear();
}

void MorvikGalleryLocalController::didReceiveMemoryWarning()
{
    cleanAllImages();
    platform::ViewController::didReceiveMemoryWarning();
}

bool MorvikGalleryLocalController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation)
{
    return false;  // the gallery screen decides
}

void MorvikGalleryLocalController::setNotificationButton(int mode)
{
    if (MorvikGalleryViewController* gallery = parentController())
        gallery->createNotificationButton(mode);
}

QList<RenderedRecord*> MorvikGalleryLocalController::clipsNewestFirst(const ProjectRecord* project)
{
    QList<RenderedRecord*> clips = project ? project->rendered() : QList<RenderedRecord*>();
    // The sort is stable, so clips with equal timestamps keep the order rendered() gave them. Row
    // numbers are turned into clips by sorting again, so this order has to be repeatable. Only the
    // local list is sorted.
    std::stable_sort(clips.begin(), clips.end(),
                     [](const RenderedRecord* a, const RenderedRecord* b) { return a->timestamp() > b->timestamp(); });
    return clips;
}

RenderedRecord* MorvikGalleryLocalController::clipAt(const platform::IndexPath& indexPath)
{
    // A row past the end gives null instead of failing, and so does a section without a project.
    return clipsNewestFirst(projectAt(indexPath.section)).value(indexPath.row);
}

void MorvikGalleryLocalController::updateCellData(MorvikGalleryLocalCell* cell)
{
    const RenderedRecord* clip = clipAt(cell->indexPath());
    if (!clip)
        return;
    // Cuts the last four characters, so "clip.mov" shows as "clip". The minimum guards shorter
    // names, as chopped() must not be asked for more than the string holds: "ab" becomes empty.
    cell->title()->setText(clip->filename().chopped(qMin<qsizetype>(4, clip->filename().size())));
    cell->date()->setText(formattedDate(clip->timestamp()));
    cell->fps()->setText(QStringLiteral("%1 %2").arg(clip->framerate()).arg(platform::localized("fps")));
    // Two decimals are always shown, so 2.5 reads 2.50.
    cell->duration()->setText(
        QStringLiteral("%1 %2").arg(QString::number(double(clip->duration()), 'f', 2), platform::localized("secs")));
    cell->published()->setText(platform::localized(clip->uploadpath() ? "Published" : "Not published"));
    const QUrl thumb = AppFolders::fileURLInLibrary(clip->thumbpath());
    // Setting the address is skipped while the same picture is already shown, so refilling a
    // visible cell does not load it again. After cleanAllImages the address is the same but the
    // image is null, and the load is made.
    if (thumb != cell->thumb()->imageURL() || cell->thumb()->image().isNull())
        cell->thumb()->setImageURL(thumb);
}

void MorvikGalleryLocalController::refillVisibleCells()
{
    if (!m_table)
        return;
    for (platform::TableViewCell* visible : m_table->visibleCells()) {
        auto* cell = qobject_cast<MorvikGalleryLocalCell*>(visible);
        // The table is asked for the position again, since the one kept in the cell may be out of
        // date after rows were added or removed.
        const std::optional<platform::IndexPath> path = cell ? m_table->indexPathForCell(cell) : std::nullopt;
        if (!path)
            continue;
        cell->setIndexPath(*path);
        updateCellData(cell);
    }
}

int MorvikGalleryLocalController::numberOfSections(platform::TableView&)
{
    return sectionCount();
}

int MorvikGalleryLocalController::numberOfRows(platform::TableView&, int section)
{
    // A collapsed section reports no rows, whatever its project holds.
    return isSectionExpanded(section) ? clipCountOfSection(section) : 0;
}

platform::TableViewCell* MorvikGalleryLocalController::cellForRow(platform::TableView& table,
                                                                   const platform::IndexPath& indexPath)
{
    auto* cell = qobject_cast<MorvikGalleryLocalCell*>(
        table.dequeueReusableCell(QString::fromLatin1(MorvikGalleryLocalCell::reuseIdentifierName)));
    // A reused cell still carries another clip's picture or pending load, which must not show up
    // in this row.
    if (cell)
        cell->clearThumbnail();
    else
        cell = MorvikGalleryLocalCell::create();
    if (!cell)
        return nullptr;
    // Must come before the fill, which finds the clip through the cell's index path.
    cell->setIndexPath(indexPath);
    updateCellData(cell);
    auto* background = new QWidget;
    background->setObjectName(QStringLiteral("clipBackground"));
    // Lets a style sheet paint the background of this plain widget.
    background->setAttribute(Qt::WA_StyledBackground);
    cell->setBackgroundView(background);
    return cell;
}

int MorvikGalleryLocalController::heightForRow(platform::TableView&, const platform::IndexPath&)
{
    return rowHeight;
}

int MorvikGalleryLocalController::heightForHeader(platform::TableView&, int)
{
    return rowHeight;
}

int MorvikGalleryLocalController::heightForFooter(platform::TableView&, int)
{
    return 0;
}

void MorvikGalleryLocalController::didScroll(platform::TableView&)
{
    // The menu is a child of the header or cell it covers, and the table reuses those as it
    // scrolls.
    closeMenu();
}

void MorvikGalleryLocalController::setMenuView(MorvikGalleryLocalMenu* menu)
{
    // The menu being replaced is told to forget, but setting the same one again leaves it alone.
    if (MorvikGalleryLocalMenu* open = m_menuView; open && open != menu)
        open->forget();
    m_menuView = menu;
}

void MorvikGalleryLocalController::closeMenu()
{
    // The slide-out is started first, while the pointer is still set; clearing it then makes the
    // menu forget this controller as well.
    if (MorvikGalleryLocalMenu* open = m_menuView)
        open->animateOutAndRemove();
    setMenuView(nullptr);
}

bool MorvikGalleryLocalController::closeWhatIsOpen()
{
    // A menu already sliding out does not count as open, so the request passes on to the base
    // class.
    if (MorvikGalleryLocalMenu* open = m_menuView; open && !open->isSlidingOut()) {
        // The keyboard goes on from where the menu was opened.
        QWidget* over = open->parentWidget();
        // Focus and parent are both read before the menu closes, since closing may change them.
        const bool focused = open->isAncestorOf(QApplication::focusWidget());
        closeMenu();
        // Focus goes to the header or cell if that accepts it, otherwise to the table. It stays
        // put when it was not inside the menu.
        if (QWidget* next = over && over->focusPolicy() != Qt::NoFocus ? over : m_table.data(); focused && next)
            next->setFocus(Qt::OtherFocusReason);
        return true;
    }
    return platform::ViewController::closeWhatIsOpen();
}

void MorvikGalleryLocalController::openMenu(int style, QWidget* over, const platform::IndexPath& parentIndex,
                                            platform::store::ManagedObject* record)
{
    if (MorvikGalleryLocalMenu* open = m_menuView) {
        // A second press on the same header or row keeps the menu that is open there; one that is
        // sliding out is replaced.
        if (open->parentWidget() == over && !open->isSlidingOut())
            return;
        open->animateOutAndRemove();
    }
    MorvikGalleryLocalMenu* menu = MorvikGalleryLocalMenu::initWithStyle(style);
    // Called even when the menu could not be made, so that m_menuView does not keep the old one.
    setMenuView(menu);
    if (!menu)
        return;
    // The menu gets its index, controller and record before it is placed and shown.
    menu->setParentIndex(parentIndex);
    menu->setParentController(this);
    menu->setMenuData(record);
    menu->setParent(over);
    menu->setGeometry(over->rect());
    menu->animateIn();
    // Needed because setParent hides a widget in Qt.
    menu->show();
    menu->raise();
}

void MorvikGalleryLocalController::headerTouchedCallback(MorvikGalleryLocalProject* header)
{
    // A null header gives -1, which the range test refuses, as it does the section of a header
    // whose project has since gone from the list.
    const int index = header ? header->section() : -1;
    if (index < 0 || index >= sectionCount())
        return;
    // The project is found by section alone; the 0 merely fills the row of the index path.
    openMenu(MorvikGalleryLocalMenu::projectStyle, header, {index, 0}, projectAt(index));
}

void MorvikGalleryLocalController::didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath)
{
    // Comes first so that the row is deselected even when no menu can be opened.
    table.deselectRow(indexPath, true);
    RenderedRecord* clip = clipAt(indexPath);
    platform::TableViewCell* cell = table.cellForRow(indexPath);
    if (!clip || !cell)
        return;
    openMenu(MorvikGalleryLocalMenu::clipStyle, cell, indexPath, clip);
}

void MorvikGalleryLocalController::finishedFetchingData()
{
    if (!m_messageLabel)
        return;
    // Emptying the text also rearms the message: it can fade in again if the list becomes empty
    // later.
    if (!m_sections.isEmpty()) {
        m_messageLabel->setText(QString());
        return;
    }
    // A text already there means the message is showing, so another empty fetch does not restart
    // the fade.
    if (!m_messageLabel->text().isEmpty())
        return;
    fadeInMessage();
}

void MorvikGalleryLocalController::fadeInMessage()
{
    auto* opacity = new QGraphicsOpacityEffect(m_messageLabel);
    // Made transparent before the text is set, so the message does not flash up at full strength
    // ahead of the fade.
    opacity->setOpacity(0.0);
    m_messageLabel->setGraphicsEffect(opacity);
    m_messageLabel->setText(platform::localized("There are no personal projects yet, you can watch clips from other "
                                                "users or start your own from home screen."));
    MorvikGeneralUtils::resizeFontForLabel(m_messageLabel, 11, 8);
    platform::ClockAnimation::animate(
        opacity, messageFadeDuration, {0.0, 1.0},
        [opacity](const QVariant& value) { opacity->setOpacity(value.isValid() ? value.toDouble() : 1.0); });
    setNotificationButton(MorvikGalleryViewController::NoButtons);
}

// Drops only the images held by the headers and the visible cells, keeping rows, texts and
// addresses.
void MorvikGalleryLocalController::cleanAllImages()
{
    // A header or cell shown again loads its picture again (its address is kept).
    for (MorvikGalleryLocalProject* header : headerViews()) {
        if (header->thumb())
            header->thumb()->setImage(QImage());
    }
    if (m_table) {
        for (platform::TableViewCell* visible : m_table->visibleCells()) {
            if (auto* cell = qobject_cast<MorvikGalleryLocalCell*>(visible))
                cell->thumb()->setImage(QImage());
        }
    }
    MorvikGeneralUtils::print_free_memory();
}
