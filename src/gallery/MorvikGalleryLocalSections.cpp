// The local list's sections: fetching what is shown, the section state (expanded,
// clip count) and the header views handed from section to section.
#include "gallery/MorvikGalleryLocalController.h"

#include <QLabel>

#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "gallery/MorvikGalleryLocalProject.h"
#include "gallery/MorvikGalleryViewController.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/net/AsyncImageView.h"
#include "platform/ui/TableView.h"
#include "util/MorvikGeneralUtils.h"

namespace {

platform::store::ManagedObjectContext& storeContext()
{
    return *ProjectStore::shared().managedObjectContext();
}

// Only exactly 1 takes the singular: 1 gives "1 frame", while 0 and 3 give "0 frames" and "3
// frames" before translation.
QString counted(qsizetype count, const char* one, const char* many)
{
    return platform::localized(count == 1 ? one : many).replace(QLatin1String("%i"), QString::number(count));
}

QString renderedText(qsizetype clips)
{
    if (clips == 0)
        return platform::localized("Not rendered");
    return counted(clips, "%i rendered", "%i rendereds");
}

// The project's own thumbnail comes first, if its path resolves; otherwise the first frame serves.
// The result is empty for a project with neither.
QUrl thumbnailURL(const ProjectRecord* project)
{
    if (const std::optional<QString> thumb = project->thumbpath()) {
        if (const QUrl url = AppFolders::fileURLInLibrary(*thumb); !url.isEmpty())
            return url;
    }
    // Guards front() below, which must not be called on an empty list.
    if (project->frameCount() == 0)
        return {};
    return AppFolders::fileURLInLibrary(project->frames().front()->filepath());
}

QList<platform::IndexPath> rowsOf(int section, int count)
{
    QList<platform::IndexPath> rows;
    for (int row = 0; row < count; ++row)
        rows.append({section, row});
    return rows;
}

}  // namespace

// Records are loaded a page at a time, on first need. The result is null for a section out of
// range and also when the read brings no record for it, so callers test it.
ProjectRecord* MorvikGalleryLocalController::projectAt(int section)
{
    if (section < 0 || section >= m_projects.size())
        return nullptr;
    if (!m_projects.at(section)) {
        // Rounds down to the start of the page: with pages of 20, section 47 reads from 40.
        const int first = section - section % pageSize;
        const QList<ProjectRecord*> page = ProjectRecord::fetchNewestFirst(storeContext(), first, pageSize);
        // The second bound matters when the store has more projects than were counted at the last
        // fetch.
        for (qsizetype i = 0; i < page.size() && first + i < m_projects.size(); ++i)
            m_projects[first + i] = page.at(i);
    }
    return m_projects.at(section);
}

int MorvikGalleryLocalController::countClips(int section)
{
    const ProjectRecord* project = projectAt(section);
    if (!project)
        return 0;
    // The counts read for the whole store are used when present, and a project absent from them
    // has no clips. Without them the record is asked. Either way the record is needed first, which
    // can load a page.
    return int(m_clipCounts ? m_clipCounts->value(project->rowId(), 0) : project->renderedCount());
}

bool MorvikGalleryLocalController::isSectionExpanded(int section) const
{
    return section >= 0 && section < m_sections.size() && m_sections.at(section).expanded;
}

int MorvikGalleryLocalController::clipCountOfSection(int section)
{
    if (section < 0 || section >= m_sections.size())
        return 0;
    // A negative number means not counted yet. The count is then kept, so that collapsing a
    // section removes as many rows as expanding it inserted, until getData counts again.
    if (m_sections.at(section).clips < 0)
        m_sections[section].clips = countClips(section);
    return m_sections.at(section).clips;
}

void MorvikGalleryLocalController::setSectionExpanded(int section, bool expanded)
{
    // Leaving when the state is already right matters: the same rows would otherwise be inserted
    // or deleted twice.
    if (section < 0 || section >= m_sections.size() || m_sections.at(section).expanded == expanded)
        return;
    // The state changes before the table is told, so the list already answers with the new state
    // while the table carries out the updates. A section without clips changes only its state.
    m_sections[section].expanded = expanded;
    const int clips = clipCountOfSection(section);
    if (!m_table || clips == 0)
        return;
    m_table->beginUpdates();
    if (expanded)
        m_table->insertRows(rowsOf(section, clips), platform::TableRowAnimation::Top);
    else
        m_table->deleteRows(rowsOf(section, clips), platform::TableRowAnimation::Top);
    m_table->endUpdates();
}

void MorvikGalleryLocalController::setAllExpanded(bool expanded)
{
    // Every section's clip count is needed: the records come in one read, not a page each.
    if (expanded && m_projects.contains(nullptr)) {
        const QList<ProjectRecord*> all = ProjectRecord::fetchNewestFirst(storeContext(), 0, m_projects.size());
        for (qsizetype i = 0; i < all.size() && i < m_projects.size(); ++i)
            m_projects[i] = all.at(i);
    }
    QList<platform::IndexPath> rows;
    for (int s = 0; s < m_sections.size(); ++s) {
        // Only sections that really change contribute rows. Expanding sections of 2, 4 and 3 clips
        // with the middle one already open inserts 2 + 3 = 5 rows, all in one table update.
        if (m_sections.at(s).expanded == expanded)
            continue;
        m_sections[s].expanded = expanded;
        rows += rowsOf(s, clipCountOfSection(s));
    }
    if (!m_table || rows.isEmpty())
        return;
    m_table->beginUpdates();
    if (expanded)
        m_table->insertRows(rows, platform::TableRowAnimation::Top);
    else
        m_table->deleteRows(rows, platform::TableRowAnimation::Top);
    m_table->endUpdates();
}

bool MorvikGalleryLocalController::anyClip()
{
    // The store-wide counts answer without loading a record. Without them the projects are walked,
    // page by page, up to the first one that has a clip.
    if (m_clipCounts)
        return !m_clipCounts->isEmpty();
    for (int s = 0; s < m_projects.size(); ++s) {
        if (countClips(s) > 0)
            return true;
    }
    return false;
}

// Reads the projects anew. Without refresh the section states start over and every section is
// inserted; with it the states of known sections are kept and only the growth is inserted. Nothing
// happens before the table exists.
void MorvikGalleryLocalController::getData(bool refresh)
{
    if (!m_table)
        return;

    platform::store::ManagedObjectContext& store = storeContext();
    QString error;
    // A negative count marks a failed read, which is logged and then treated as no projects.
    const qsizetype count = ProjectRecord::countAll(store, &error);
    if (count < 0)
        platform::log(QStringLiteral("Projects not counted: %1").arg(error));
    // Records are read again page by page as they are shown; the context keeps one
    // object per record, so the same project comes back as the same object.
    m_projects = QList<ProjectRecord*>(std::max<qsizetype>(count, 0), nullptr);
    // Has to be replaced before anyClip and countClips run below, since both answer from it.
    m_clipCounts = ProjectRecord::clipCounts(store);
    m_fetched = true;

    const bool someClip = anyClip();
    if (!someClip && !m_projects.isEmpty())
        platform::log(QStringLiteral("Remove notification"));
    setNotificationButton(someClip ? MorvikGalleryViewController::ExpandButton : MorvikGalleryViewController::NoButtons);

    if (!refresh) {
        m_sections = QList<SectionState>(m_projects.size());
        // The headers' section numbers belong to the old list; -1 frees them to be bound again.
        for (MorvikGalleryLocalProject* header : headerViews())
            header->setSection(-1);
        QList<int> sections;
        for (int s = 0; s < m_sections.size(); ++s)
            sections.append(s);
        m_table->beginUpdates();
        m_table->insertSections(sections, platform::TableRowAnimation::Top);
        m_table->endUpdates();
    } else {
        const int diff = int(m_projects.size() - m_sections.size());
        platform::log(QStringLiteral("Section Diff %1").arg(diff));
        if (diff > 0) {
            // Projects that are new since the last fetch are the newest: they come first.
            m_sections.insert(0, diff, SectionState{});
            // Bound headers follow their projects. With 10 projects before and 12 now, diff is 2:
            // the header of section 3 becomes that of section 5, and sections 0 and 1 are
            // inserted.
            shiftHeaders(0, diff);
            QList<int> sections;
            for (int i = 0; i < diff; ++i)
                sections.append(i);
            m_table->beginUpdates();
            m_table->insertSections(sections, platform::TableRowAnimation::Top);
            m_table->endUpdates();
        }
        // New clips are the newest: they come first in their section.
        QList<platform::IndexPath> grown;
        for (int s = 0; s < m_sections.size(); ++s) {
            const int before = m_sections.at(s).clips;
            // A section never counted has no rows in the table to add to; it is counted when first
            // asked for.
            if (before < 0)
                continue;
            m_sections[s].clips = countClips(s);
            // A section that grew from 2 clips to 5 gets rows 0 to 2 inserted if it is open. If it
            // is closed, only its stored count changes.
            if (m_sections.at(s).clips > before && m_sections.at(s).expanded)
                grown += rowsOf(s, m_sections.at(s).clips - before);
        }
        if (!grown.isEmpty()) {
            m_table->beginUpdates();
            m_table->insertRows(grown, platform::TableRowAnimation::Top);
            m_table->endUpdates();
        }
        fillShownHeaders();
        if (!deleteFlag)
            refillVisibleCells();
    }
    // Queued, so finishedFetchingData runs from the event loop after this call has returned, and
    // not at all if the list is destroyed first.
    QMetaObject::invokeMethod(this, &MorvikGalleryLocalController::finishedFetchingData, Qt::QueuedConnection);
}

// Renumbers the headers from a section on. A negative shift frees those that would fall below it:
// from 3 by -1, header 3 becomes -1 and header 4 becomes 3. Free headers, at -1, are passed over.
void MorvikGalleryLocalController::shiftHeaders(int from, int by)
{
    for (MorvikGalleryLocalProject* header : headerViews()) {
        if (header->section() < from)
            continue;
        const int moved = header->section() + by;
        header->setSection(moved >= from ? moved : -1);
    }
}

MorvikGalleryLocalProject* MorvikGalleryLocalController::createProjectWithData(ProjectRecord* project)
{
    auto* header = new MorvikGalleryLocalProject(m_headerShelf);
    header->hide();
    // Sized before the content is loaded, because loadContent fits the content to the header's
    // current rectangle.
    header->resize(m_table ? m_table->viewport()->width() : 0, rowHeight);
    header->setDelegate(this);
    header->setTableView(m_table);
    header->loadContent();
    // A project not among the loaded records gives -1, which leaves the header free.
    if (project)
        header->setSection(int(m_projects.indexOf(project)));
    m_headers.append(header);
    return header;
}

QList<MorvikGalleryLocalProject*> MorvikGalleryLocalController::headerViews() const
{
    QList<MorvikGalleryLocalProject*> views;
    for (const QPointer<MorvikGalleryLocalProject>& header : m_headers) {
        // The list holds guarded pointers, so headers deleted elsewhere have turned null and are
        // left out.
        if (header)
            views.append(header);
    }
    return views;
}

MorvikGalleryLocalProject* MorvikGalleryLocalController::headerForSection(int section) const
{
    if (section < 0 || !m_table)
        return nullptr;
    auto* shown = qobject_cast<MorvikGalleryLocalProject*>(m_table->headerViewForSection(section));
    // The table and the header must agree on the section. While headers are being renumbered they
    // can differ, and the answer is then null.
    return shown && shown->section() == section ? shown : nullptr;
}

// Looks for a header in three steps: the one already bound to the section, then one that is not in
// use, then a new one. The number of headers thus grows only when all existing ones are taken.
MorvikGalleryLocalProject* MorvikGalleryLocalController::bindHeader(int section)
{
    const QList<MorvikGalleryLocalProject*> views = headerViews();
    for (MorvikGalleryLocalProject* header : views) {
        if (header->section() == section)
            return header;
    }
    // The open menu is a child of the view it covers. Giving that header to another section would
    // carry the menu along to a different project.
    const QWidget* menuHost = nullptr;
    if (const MorvikGalleryLocalMenu* open = m_menuView)
        menuHost = open->parentWidget();
    MorvikGalleryLocalProject* free = nullptr;
    for (MorvikGalleryLocalProject* header : views) {
        // A section number alone does not make a header shown; the table must also still return
        // this very view for it.
        const bool shown = header->section() >= 0 && m_table && m_table->headerViewForSection(header->section()) == header;
        const bool underMenu = menuHost == header;
        if (!shown && !underMenu) {
            free = header;
            break;
        }
    }
    if (!free)
        free = createProjectWithData(nullptr);
    free->setSection(section);
    // Another project's picture must not show while this one's loads.
    if (free->thumb()) {
        free->thumb()->cancelImageLoad();
        // Clearing the address also makes the comparison in fillHeader fail, so the new project's
        // picture is loaded. A project without a picture stays blank.
        free->thumb()->setImageURL(QUrl());
        free->thumb()->setImage(QImage());
    }
    return free;
}

void MorvikGalleryLocalController::fillHeader(MorvikGalleryLocalProject* header)
{
    ProjectRecord* project = header ? projectAt(header->section()) : nullptr;
    if (!project)
        return;
    if (platform::net::AsyncImageView* thumb = header->thumb()) {
        // A picture dropped to free memory (its address kept) is loaded again.
        const QUrl url = thumbnailURL(project);
        // Rebuilt from the path so that it compares equal to the address set on an earlier fill.
        const QUrl file = url.isEmpty() ? QUrl() : QUrl::fromLocalFile(url.toLocalFile());
        // Filling again is cheap: with the same address, a picture that is present or still
        // loading is left alone.
        if (!file.isEmpty() && (thumb->imageURL() != file || (thumb->image().isNull() && !thumb->isLoading())))
            thumb->setImageURL(file);
    }
    const auto setText = [](QLabel* label, const QString& text) {
        if (label)
            label->setText(text);
    };
    // The title alone goes through fitRowText; the header fits it again at each resize.
    MorvikGeneralUtils::fitRowText(header->title(), project->title());
    setText(header->description(), QString());
    setText(header->date(), formattedDate(project->timestamp()));
    setText(header->frames(), counted(project->frameCount(), "%i frame", "%i frames"));
    // The first fill of a section can count its clips here.
    setText(header->rendered(), renderedText(clipCountOfSection(header->section())));
}

void MorvikGalleryLocalController::fillShownHeaders()
{
    for (MorvikGalleryLocalProject* header : headerViews()) {
        // Headers not on show are skipped; viewForHeader fills them when the table next asks for
        // their section.
        if (header->section() >= 0 && headerForSection(header->section()) == header)
            fillHeader(header);
    }
}

QWidget* MorvikGalleryLocalController::viewForHeader(platform::TableView&, int section)
{
    if (section < 0 || section >= sectionCount())
        return nullptr;
    // Binding comes before filling, since fillHeader takes the project from the header's section
    // number.
    MorvikGalleryLocalProject* header = bindHeader(section);
    fillHeader(header);
    return header;
}
