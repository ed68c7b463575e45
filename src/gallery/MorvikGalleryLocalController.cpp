#include "gallery/MorvikGalleryLocalController.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLocale>

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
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
QPoint savedScrollOffset;

QString counted(int count, const char* one, const char* many)
{
    return platform::localized(count == 1 ? one : many).replace(QLatin1String("%i"), QString::number(count));
}

QString renderedText(int clips)
{
    if (clips == 0)
        return platform::localized("Not rendered");
    return counted(clips, "%i rendered", "%i rendereds");
}

QUrl thumbnailURL(const ProjectRecord* project)
{
    if (const std::optional<QString> thumb = project->thumbpath()) {
        if (const QUrl url = AppFolders::fileURLInLibrary(*thumb); !url.isEmpty())
            return url;
    }
    const QList<FrameRecord*> frames = project->frames();
    return frames.isEmpty() ? QUrl() : AppFolders::fileURLInLibrary(frames.front()->filepath());
}

platform::store::ManagedObjectContext* context()
{
    return ProjectStore::shared().managedObjectContext();
}

}  // namespace

MorvikGalleryLocalController::MorvikGalleryLocalController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewGalleryLocal"), parent)
{
    GalleryInterface::registerClasses();
}

MorvikGalleryLocalController::~MorvikGalleryLocalController()
{
    if (MorvikGalleryLocalMenu* open = m_menuView)
        open->forget();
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
    return QLocale::c().toString(timestamp.toLocalTime(), QStringLiteral("MMM dd, yyyy HH:mm"));
}

MorvikGalleryViewController* MorvikGalleryLocalController::parentController() const
{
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
    if (m_messageLabel)
        m_messageLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_projectsSections.clear();
    m_headerShelf = new QWidget(view());
    m_headerShelf->hide();
    if (m_table) {
        m_table->setSectionFooterHeight(0);
        m_table->setDataSource(this);
        m_table->setDelegate(this);
    }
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
    if (m_table)
        savedScrollOffset = m_table->contentOffset();
    platform::dispatch::mainAsync([self = QPointer<MorvikGalleryLocalController>(this)] {
        if (self)
            self->cleanAllImages();
    });
}

void MorvikGalleryLocalController::viewDidUnload()
{
    platform::ViewController::viewDidUnload();
    m_table = nullptr;
    m_messageLabel = nullptr;
    m_projectsSections.clear();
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

void MorvikGalleryLocalController::getData(bool refresh)
{
    if (!m_table)
        return;

    m_projectsArray = ProjectRecord::fetchNewestFirst(*context());
    m_fetched = true;

    bool someClip = false;
    for (const ProjectRecord* project : std::as_const(m_projectsArray)) {
        if (!project->rendered().isEmpty()) {
            someClip = true;
            break;
        }
    }
    if (!someClip && !m_projectsArray.isEmpty())
        platform::log(QStringLiteral("Remove notification"));
    setNotificationButton(someClip ? MorvikGalleryViewController::ExpandButton : MorvikGalleryViewController::NoButtons);

    if (!refresh) {
        m_projectsSections.clear();
        m_table->beginUpdates();
        for (ProjectRecord* project : std::as_const(m_projectsArray)) {
            MorvikGalleryLocalProject* header = createProjectWithData(project);
            header->setSection(int(m_projectsSections.size()));
            header->setNumRows(int(project->rendered().size()));
            m_projectsSections.append(header);
            m_table->insertSections({header->section()}, platform::TableRowAnimation::Top);
        }
        m_table->endUpdates();
    } else {
        const int diff = int(m_projectsArray.size() - m_projectsSections.size());
        platform::log(QStringLiteral("Section Diff %1").arg(diff));
        if (diff > 0) {
            m_table->beginUpdates();
            for (int i = 0; i < diff; ++i) {
                m_projectsSections.insert(i, createProjectWithData(m_projectsArray.at(i)));
                m_table->insertSections({i}, platform::TableRowAnimation::Top);
            }
            m_table->endUpdates();
        }
        for (int s = 0; s < m_projectsSections.size() && s < m_projectsArray.size(); ++s) {
            const int before = m_projectsSections.at(s)->numRows();
            MorvikGalleryLocalProject* header = fillHeader(s);
            const int growth = header->numRows() - before;
            if (growth > 0 && header->isExpanded()) {
                QList<platform::IndexPath> rows;
                for (int row = 0; row < growth; ++row)
                    rows.append({s, row});
                m_table->beginUpdates();
                m_table->insertRows(rows, platform::TableRowAnimation::Top);
                m_table->endUpdates();
            }
        }
        if (!deleteFlag)
            refillVisibleCells();
    }
    QMetaObject::invokeMethod(this, &MorvikGalleryLocalController::finishedFetchingData, Qt::QueuedConnection);
}

MorvikGalleryLocalProject* MorvikGalleryLocalController::createProjectWithData(ProjectRecord* project)
{
    auto* header = new MorvikGalleryLocalProject(m_headerShelf);
    header->hide();
    header->resize(m_table ? m_table->viewport()->width() : 0, rowHeight);
    header->setDelegate(this);
    header->setTableView(m_table);
    header->setNumRows(project ? int(project->rendered().size()) : 0);
    return header;
}

MorvikGalleryLocalProject* MorvikGalleryLocalController::fillHeader(int section)
{
    MorvikGalleryLocalProject* header = m_projectsSections.value(section);
    ProjectRecord* project = m_projectsArray.value(section);
    if (!header || !project)
        return header;
    header->setSection(section);
    header->setNumRows(int(project->rendered().size()));
    if (header->hasContent())
        fillHeaderContent(header, project);
    return header;
}

void MorvikGalleryLocalController::fillHeaderContent(MorvikGalleryLocalProject* header, ProjectRecord* project)
{
    if (const QUrl url = thumbnailURL(project); !url.isEmpty() && header->thumb()
                                                && header->thumb()->imageURL() != url)
        header->thumb()->setImageURL(QUrl::fromLocalFile(url.toLocalFile()));
    const auto setText = [](QLabel* label, const QString& text) {
        if (label)
            label->setText(text);
    };
    setText(header->title(), project->title());
    setText(header->description(), QString());
    setText(header->date(), formattedDate(project->timestamp()));
    setText(header->frames(), counted(int(project->frames().size()), "%i frame", "%i frames"));
    setText(header->rendered(), renderedText(int(project->rendered().size())));
}

QWidget* MorvikGalleryLocalController::viewForHeader(platform::TableView&, int section)
{
    MorvikGalleryLocalProject* header = m_projectsSections.value(section);
    if (!header)
        return nullptr;
    header->loadContent();
    return fillHeader(section);
}

QList<RenderedRecord*> MorvikGalleryLocalController::clipsNewestFirst(const ProjectRecord* project)
{
    QList<RenderedRecord*> clips = project ? project->rendered() : QList<RenderedRecord*>();
    std::stable_sort(clips.begin(), clips.end(),
                     [](const RenderedRecord* a, const RenderedRecord* b) { return a->timestamp() > b->timestamp(); });
    return clips;
}

RenderedRecord* MorvikGalleryLocalController::clipAt(const platform::IndexPath& indexPath) const
{
    return clipsNewestFirst(m_projectsArray.value(indexPath.section)).value(indexPath.row);
}

void MorvikGalleryLocalController::updateCellData(MorvikGalleryLocalCell* cell)
{
    const RenderedRecord* clip = clipAt(cell->indexPath());
    if (!clip)
        return;
    cell->title()->setText(clip->filename().chopped(qMin<qsizetype>(4, clip->filename().size())));
    cell->date()->setText(formattedDate(clip->timestamp()));
    cell->fps()->setText(QStringLiteral("%1 %2").arg(clip->framerate()).arg(platform::localized("fps")));
    cell->duration()->setText(
        QStringLiteral("%1 %2").arg(QString::number(double(clip->duration()), 'f', 2), platform::localized("secs")));
    cell->published()->setText(platform::localized(clip->uploadpath() ? "Published" : "Not published"));
    const QUrl thumb = AppFolders::fileURLInLibrary(clip->thumbpath());
    if (thumb != cell->thumb()->imageURL() || cell->thumb()->image().isNull())
        cell->thumb()->setImageURL(thumb);
}

void MorvikGalleryLocalController::refillVisibleCells()
{
    if (!m_table)
        return;
    for (platform::TableViewCell* visible : m_table->visibleCells()) {
        auto* cell = qobject_cast<MorvikGalleryLocalCell*>(visible);
        const std::optional<platform::IndexPath> path = cell ? m_table->indexPathForCell(cell) : std::nullopt;
        if (!path)
            continue;
        cell->setIndexPath(*path);
        updateCellData(cell);
    }
}

int MorvikGalleryLocalController::numberOfSections(platform::TableView&)
{
    return int(m_projectsSections.size());
}

int MorvikGalleryLocalController::numberOfRows(platform::TableView&, int section)
{
    const MorvikGalleryLocalProject* header = m_projectsSections.value(section);
    return header && header->isExpanded() ? header->numRows() : 0;
}

platform::TableViewCell* MorvikGalleryLocalController::cellForRow(platform::TableView& table,
                                                                   const platform::IndexPath& indexPath)
{
    auto* cell = qobject_cast<MorvikGalleryLocalCell*>(
        table.dequeueReusableCell(QString::fromLatin1(MorvikGalleryLocalCell::reuseIdentifierName)));
    if (cell)
        cell->clearThumbnail();
    else
        cell = MorvikGalleryLocalCell::create();
    if (!cell)
        return nullptr;
    cell->setIndexPath(indexPath);
    updateCellData(cell);
    auto* background = new QWidget;
    background->setObjectName(QStringLiteral("clipBackground"));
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
    closeMenu();
}

void MorvikGalleryLocalController::setMenuView(MorvikGalleryLocalMenu* menu)
{
    if (MorvikGalleryLocalMenu* open = m_menuView; open && open != menu)
        open->forget();
    m_menuView = menu;
}

void MorvikGalleryLocalController::closeMenu()
{
    if (MorvikGalleryLocalMenu* open = m_menuView)
        open->animateOutAndRemove();
    setMenuView(nullptr);
}

bool MorvikGalleryLocalController::closeWhatIsOpen()
{
    if (MorvikGalleryLocalMenu* open = m_menuView; open && !open->isSlidingOut()) {
        // The keyboard goes on from where the menu was opened.
        QWidget* over = open->parentWidget();
        const bool focused = open->isAncestorOf(QApplication::focusWidget());
        closeMenu();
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
        if (open->parentWidget() == over && !open->isSlidingOut())
            return;
        open->animateOutAndRemove();
    }
    MorvikGalleryLocalMenu* menu = MorvikGalleryLocalMenu::initWithStyle(style);
    setMenuView(menu);
    if (!menu)
        return;
    menu->setParentIndex(parentIndex);
    menu->setParentController(this);
    menu->setMenuData(record);
    menu->setParent(over);
    menu->setGeometry(over->rect());
    menu->animateIn();
    menu->show();
    menu->raise();
}

void MorvikGalleryLocalController::headerTouchedCallback(MorvikGalleryLocalProject* header)
{
    const int index = int(m_projectsSections.indexOf(header));
    if (index < 0)
        return;
    openMenu(MorvikGalleryLocalMenu::projectStyle, header, {index, 0}, m_projectsArray.value(index));
}

void MorvikGalleryLocalController::didSelectRow(platform::TableView& table, const platform::IndexPath& indexPath)
{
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
    if (!m_projectsArray.isEmpty()) {
        m_messageLabel->setText(QString());
        return;
    }
    if (!m_messageLabel->text().isEmpty())
        return;
    fadeInMessage();
}

void MorvikGalleryLocalController::fadeInMessage()
{
    auto* opacity = new QGraphicsOpacityEffect(m_messageLabel);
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

void MorvikGalleryLocalController::cleanAllImages()
{
    for (MorvikGalleryLocalProject* header : std::as_const(m_projectsSections)) {
        if (header && header->thumb())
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
