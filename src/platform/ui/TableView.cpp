/*
 * Shows a table by keeping cells and headers just for the rows and sections near the visible band.
 * The data source and delegate are read into a layout of content positions, and layoutVisible
 * matches the live widgets to that layout whenever the scroll position, the size or the data
 * changes. Cells that leave go to a pool by reuse identifier. Updates are batched, checked against
 * the new counts and turned into motions from the old layout to the new one; while a motion lasts
 * it owns its widget's place, and layoutVisible keeps off it.
 */
#include "platform/ui/TableView.h"

#include <QGraphicsOpacityEffect>
#include <QPainterPath>
#include <QRegion>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/ui/ClockAnimation.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/UiLoader.h"

namespace platform {
namespace {

constexpr int scrollStep = 20;

// The delegate of a table that has none: every default.
TableViewDelegate& defaultDelegate()
{
    static TableViewDelegate plain;
    return plain;
}

QRect interpolate(const QRect& from, const QRect& to, double progress)
{
    // Position and size are mixed separately and rounded to whole pixels. From y 88 to y 44 at
    // progress 0.25 gives 77.
    auto mix = [progress](int a, int b) { return int(std::lround(a + (b - a) * progress)); };
    return QRect(mix(from.x(), to.x()), mix(from.y(), to.y()), mix(from.width(), to.width()),
                 mix(from.height(), to.height()));
}

// Where an inserted row comes from, or a deleted row goes to.
QRect offstageRect(const QRect& rect, TableRowAnimation animation)
{
    // Top shifts the row up by its own height: a row at y 132 of height 44 starts from, or leaves
    // to, y 88. The other animations stay in place.
    return animation == TableRowAnimation::Top ? rect.translated(0, -rect.height()) : rect;
}

double offstageOpacity(TableRowAnimation animation)
{
    return animation == TableRowAnimation::None ? 1.0 : 0.0;
}

void setOpacity(QWidget* widget, double opacity)
{
    auto* effect = qobject_cast<QGraphicsOpacityEffect*>(widget->graphicsEffect());
    if (opacity >= 1.0) {
        // At full opacity the effect is removed, so a resting widget is painted directly again.
        // Passing null also deletes the effect.
        if (effect)
            widget->setGraphicsEffect(nullptr);
        return;
    }
    if (!effect) {
        effect = new QGraphicsOpacityEffect(widget);
        widget->setGraphicsEffect(effect);
    }
    effect->setOpacity(opacity);
}

bool inSortedList(const QList<IndexPath>& list, const IndexPath& path)
{
    // The list must be in ascending order of section and then row, as TableLayout::rowsInBand
    // returns it.
    return std::binary_search(list.cbegin(), list.cend(), path);
}

}  // namespace

TableView::TableView(QWidget* parent) : QAbstractScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    viewport()->setAutoFillBackground(false);
    verticalScrollBar()->setSingleStep(scrollStep);
    setFocusPolicy(Qt::StrongFocus);
}

TableView::~TableView() = default;

void TableView::registerForInterfaceFiles()
{
    UiLoader::registerWidget<TableView>(QStringLiteral("TableView"));
    UiLoader::registerWidget<TableViewCell>(QStringLiteral("TableViewCell"));
}

TableViewDataSource* TableView::dataSource() const
{
    return m_dataSource;
}

void TableView::setDataSource(TableViewDataSource* dataSource)
{
    m_dataSource = dataSource;
    recycleEverything();
    // Marking the table as unloaded puts off reading the new source while the table is hidden.
    // showEvent or the first call that needs the layout then loads it.
    m_loaded = false;
    if (isVisible())
        reloadData();
}

TableViewDelegate* TableView::delegate() const
{
    return m_delegate;
}

void TableView::setDelegate(TableViewDelegate* delegate)
{
    m_delegate = delegate;
    // Heights and headers come from the delegate, so a loaded table has to be built again. This
    // also drops the selection.
    if (m_loaded)
        reloadData();
}

int TableView::rowHeight() const
{
    return m_rowHeight;
}

void TableView::setRowHeight(int height)
{
    // Stores the number without laying out again. The present layout stays until reloadData or an
    // update builds a new one.
    m_rowHeight = height;
}

int TableView::sectionHeaderHeight() const
{
    return m_headerHeight;
}

void TableView::setSectionHeaderHeight(int height)
{
    m_headerHeight = height;
}

int TableView::sectionFooterHeight() const
{
    return m_footerHeight;
}

void TableView::setSectionFooterHeight(int height)
{
    m_footerHeight = height;
}

int TableView::cornerRadius() const
{
    return m_cornerRadius;
}

void TableView::setCornerRadius(int radius)
{
    m_cornerRadius = std::max(0, radius);
    updateCornerMask();
}

TableViewDelegate& TableView::delegateOrDefault() const
{
    return m_delegate ? *m_delegate : defaultDelegate();
}

// Asks for the height of each row in the table, in view or not, but creates no cells. Negative
// counts become 0, and the counts handed back are the ones the layout was built from. Without a
// data source the layout is empty.
TableLayout TableView::buildLayout(QList<int>* counts)
{
    TableLayout layout;
    if (!m_dataSource)
        return layout;
    TableViewDelegate& delegate = delegateOrDefault();
    const int sections = std::max(0, m_dataSource->numberOfSections(*this));
    for (int s = 0; s < sections; ++s) {
        const int rows = std::max(0, m_dataSource->numberOfRows(*this, s));
        QList<int> heights;
        heights.reserve(rows);
        for (int r = 0; r < rows; ++r)
            heights.append(delegate.heightForRow(*this, {s, r}));
        layout.appendSection(delegate.heightForHeader(*this, s), heights, delegate.heightForFooter(*this, s));
        if (counts)
            counts->append(rows);
    }
    return layout;
}

const TableLayout& TableView::loadedLayout() const
{
    // Lets const getters load the data on first use, so a caller can ask for row positions or
    // counts before the table has been shown.
    if (!m_loaded)
        const_cast<TableView*>(this)->reloadData();
    return m_layout;
}

void TableView::reloadData()
{
    // Running motions end first, which sends the leaving cells to the pool. Recycling the rest
    // before layoutVisible lets the new rows reuse them.
    finishMotions();
    recycleEverything();
    m_selected.reset();
    // Changes gathered so far are dropped, because the layout built next already reads the data as
    // it is now.
    m_batch = {};
    m_layout = buildLayout(nullptr);
    // Set before the scroll range changes, since a clamped scroll position calls scrollContentsBy,
    // and layoutVisible does nothing on an unloaded table.
    m_loaded = true;
    updateScrollRange();
    layoutVisible();
}

int TableView::numberOfSections() const
{
    return loadedLayout().sectionCount();
}

int TableView::numberOfRows(int section) const
{
    return loadedLayout().rowCount(section);
}

TableViewCell* TableView::dequeueReusableCell(const QString& identifier)
{
    QList<QPointer<TableViewCell>>& queue = m_reusable[identifier];
    while (!queue.isEmpty()) {
        // The pool holds guarded pointers, so a cell destroyed while waiting comes out as null and
        // is skipped. The cell recycled last is handed out first.
        TableViewCell* cell = queue.takeLast();
        if (cell) {
            cell->prepareForReuse();
            return cell;
        }
    }
    return nullptr;
}

TableViewCell* TableView::cellForRow(const IndexPath& indexPath) const
{
    // Gives null for a row that has no cell at present, such as one scrolled out of view.
    return m_visibleCells.value(indexPath);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (auto it = m_visibleCells.cbegin(); it != m_visibleCells.cend(); ++it) {
        if (it.value() == cell)
            return it.key();
    }
    return std::nullopt;
}

QList<TableViewCell*> TableView::visibleCells() const
{
    // The map is sorted by section and row, so the cells come in table order. Cells of deleted
    // rows that are still sliding or fading out are not among them.
    return m_visibleCells.values();
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    return m_visibleCells.keys();
}

QWidget* TableView::headerViewForSection(int section) const
{
    return m_visibleHeaders.value(section);
}

QRect TableView::rectForRow(const IndexPath& indexPath) const
{
    return loadedLayout().rowRect(indexPath, viewport()->width());
}

QRect TableView::rectForHeader(int section) const
{
    return loadedLayout().headerRect(section, viewport()->width());
}

std::optional<IndexPath> TableView::indexPathForSelectedRow() const
{
    return m_selected;
}

void TableView::selectRow(const IndexPath& indexPath, bool animated, TableScrollPosition position)
{
    // Loads the data if need be, and ignores a row that does not exist. Unlike chooseRow, this
    // does not tell the delegate.
    if (!loadedLayout().contains(indexPath))
        return;
    if (m_selected && *m_selected != indexPath)
        deselectRow(*m_selected, false);
    m_selected = indexPath;
    // A row out of view has no cell to mark. makeCell reads m_selected when the row comes into
    // view and marks it then.
    if (TableViewCell* cell = cellForRow(indexPath))
        cell->setSelected(true, false);
    if (position != TableScrollPosition::None)
        scrollToRow(indexPath, position, animated);
}

void TableView::deselectRow(const IndexPath& indexPath, bool animated)
{
    if (m_selected != indexPath)
        return;
    m_selected.reset();
    if (TableViewCell* cell = cellForRow(indexPath))
        cell->setSelected(false, animated);
}

void TableView::cellTapped(TableViewCell* cell)
{
    // A cell that has left the map, for instance because its row was deleted, has no index path,
    // and its tap is dropped.
    if (const std::optional<IndexPath> indexPath = indexPathForCell(cell))
        chooseRow(*indexPath);
}

void TableView::chooseRow(const IndexPath& indexPath)
{
    if (m_selected && *m_selected != indexPath)
        deselectRow(*m_selected, false);
    m_selected = indexPath;
    if (TableViewCell* cell = cellForRow(indexPath))
        cell->setSelected(true, false);
    // The delegate is called last, so it finds the new selection in place. Tapping the row that is
    // already selected calls it again.
    delegateOrDefault().didSelectRow(*this, indexPath);
}

void TableView::beginUpdates()
{
    ++m_updateDepth;
}

void TableView::endUpdates()
{
    if (m_updateDepth == 0) {
        log(QStringLiteral("Table endUpdates without beginUpdates ignored"));
        return;
    }
    // Calls may be nested, and the outermost end commits the batch. By then the data source must
    // report the state after the update.
    if (--m_updateDepth == 0)
        commitUpdates();
}

void TableView::insertRows(const QList<IndexPath>& indexPaths, TableRowAnimation animation)
{
    m_batch.insertRows(indexPaths, animation);
    // Outside beginUpdates and endUpdates a call is an update of its own, so the data must already
    // contain this change and no other.
    if (m_updateDepth == 0)
        commitUpdates();
}

void TableView::deleteRows(const QList<IndexPath>& indexPaths, TableRowAnimation animation)
{
    m_batch.deleteRows(indexPaths, animation);
    if (m_updateDepth == 0)
        commitUpdates();
}

void TableView::insertSections(const QList<int>& sections, TableRowAnimation animation)
{
    m_batch.insertSections(sections, animation);
    if (m_updateDepth == 0)
        commitUpdates();
}

void TableView::deleteSections(const QList<int>& sections, TableRowAnimation animation)
{
    m_batch.deleteSections(sections, animation);
    if (m_updateDepth == 0)
        commitUpdates();
}

bool TableView::isAnimatingUpdate() const
{
    return m_updateAnimation && m_updateAnimation->isRunning();
}

void TableView::commitUpdates()
{
    // The batch is emptied first, so an early return or a reload leaves nothing behind for the
    // next update.
    const TableUpdateBatch batch = std::exchange(m_batch, {});
    // A table that has not read its data yet reads the new state when it first needs it.
    if (!m_loaded || batch.isEmpty())
        return;
    // The previous update is brought to its end, so that new motions start from settled rows and
    // not from halfway places.
    finishMotions();

    QList<int> countsBefore;
    // The counts before come from the stored layout, because the data source already answers with
    // the new ones.
    for (int s = 0; s < m_layout.sectionCount(); ++s)
        countsBefore.append(m_layout.rowCount(s));
    QList<int> countsAfter;
    TableLayout after = buildLayout(&countsAfter);
    const TableUpdateBatch::Plan plan = batch.plan(countsBefore, countsAfter);
    if (!plan.problem.isEmpty()) {
        // With three rows, one insert and a data source that still says three, the plan finds four
        // against three and the table is reloaded without animation.
        log(QStringLiteral("Table update does not match its data (%1); reloading instead").arg(plan.problem));
        reloadData();
        return;
    }

    const TableLayout before = std::exchange(m_layout, std::move(after));
    // Shrinking content can move the scroll position and call scrollContentsBy. At this moment
    // m_layout is new while the cells are still keyed by old paths, so layoutVisible must wait.
    m_rearranging = true;
    updateScrollRange();
    m_rearranging = false;
    addMotionsForUpdate(plan, before);
    startMotions();
}

void TableView::addMotionsForUpdate(const TableUpdateBatch::Plan& plan, const TableLayout& before)
{
    // Read after the scroll range was set, since a scroll bar that appears or goes can change the
    // viewport's width.
    const int width = viewport()->width();
    // Turns the plan's origins round, from new-to-old into old-to-new. If row 1 of four is
    // deleted, old row 2 maps to row 1 and old row 3 to row 2; a deleted row has no entry.
    QMap<IndexPath, IndexPath> newPathOf;
    for (int s = 0; s < plan.rowOrigins.size(); ++s) {
        for (int r = 0; r < plan.rowOrigins.at(s).size(); ++r) {
            if (const std::optional<IndexPath>& origin = plan.rowOrigins.at(s).at(r))
                newPathOf.insert(*origin, {s, r});
        }
    }
    QMap<int, int> newSectionOf;
    for (int s = 0; s < plan.sectionOrigins.size(); ++s) {
        if (const std::optional<int>& origin = plan.sectionOrigins.at(s))
            newSectionOf.insert(*origin, s);
    }

    // Rows that were in view move to their new place or leave.
    const QMap<IndexPath, TableViewCell*> oldCells = std::exchange(m_visibleCells, {});
    for (auto it = oldCells.cbegin(); it != oldCells.cend(); ++it) {
        TableViewCell* cell = it.value();
        const QRect from = before.rowRect(it.key(), width);
        const auto moved = newPathOf.constFind(it.key());
        if (moved != newPathOf.cend()) {
            m_visibleCells.insert(*moved, cell);
            m_motions.append({cell, from, m_layout.rowRect(*moved, width), 1.0, 1.0, Motion::End::Stay});
            continue;
        }
        const TableRowAnimation animation = plan.deletedRows.value(it.key(), TableRowAnimation::None);
        if (animation == TableRowAnimation::None) {
            // Without an animation the cell goes straight to the pool, where makeCell further down
            // can already pick it up.
            recycle(cell);
            continue;
        }
        cell->m_table = nullptr;  // no more taps
        m_motions.append({cell, from, offstageRect(from, animation), 1.0, 0.0, Motion::End::RecycleCell});
    }
    // The selection follows its row, and is cleared if the row was deleted. This must precede
    // makeCell, which marks new cells by m_selected.
    if (m_selected) {
        const auto moved = newPathOf.constFind(*m_selected);
        m_selected = moved != newPathOf.cend() ? std::optional<IndexPath>(*moved) : std::nullopt;
    }

    const QMap<int, QPointer<QWidget>> oldHeaders = std::exchange(m_visibleHeaders, {});
    for (auto it = oldHeaders.cbegin(); it != oldHeaders.cend(); ++it) {
        if (!it.value())
            continue;
        const QRect from = before.headerRect(it.key(), width);
        const auto moved = newSectionOf.constFind(it.key());
        if (moved != newSectionOf.cend()) {
            m_visibleHeaders.insert(*moved, it.value());
            m_motions.append({it.value(), from, m_layout.headerRect(*moved, width), 1.0, 1.0, Motion::End::Stay});
            continue;
        }
        const TableRowAnimation animation = plan.deletedSections.value(it.key(), TableRowAnimation::None);
        if (animation == TableRowAnimation::None)
            hideHeader(it.value());
        else
            m_motions.append({it.value(), from, offstageRect(from, animation), 1.0, 0.0, Motion::End::HideHeader});
    }

    // Rows and headers that come into view arrive from their old place or from offstage.
    for (const IndexPath& path : m_layout.rowsInBand(visibleTop(), visibleBottom())) {
        if (m_visibleCells.contains(path))
            continue;
        // The cell is created at its final place; the first applyMotions then puts it at its
        // start.
        TableViewCell* cell = makeCell(path);
        const QRect to = m_layout.rowRect(path, width);
        const std::optional<IndexPath> origin = plan.rowOrigins.at(path.section).at(path.row);
        // The row existed before but had no cell. A row that lay just below the view thus slides
        // up into the gap a deleted row leaves, and does not pop in.
        if (origin) {
            m_motions.append({cell, before.rowRect(*origin, width), to, 1.0, 1.0, Motion::End::Stay});
        } else {
            const TableRowAnimation animation = plan.insertedRows.value(path, TableRowAnimation::None);
            m_motions.append(
                {cell, offstageRect(to, animation), to, offstageOpacity(animation), 1.0, Motion::End::Stay});
        }
    }
    for (int section : m_layout.headersInBand(visibleTop(), visibleBottom())) {
        if (m_visibleHeaders.contains(section))
            continue;
        QWidget* view = showHeader(section);
        if (!view)
            continue;
        const QRect to = m_layout.headerRect(section, width);
        const std::optional<int> origin = plan.sectionOrigins.at(section);
        if (origin) {
            m_motions.append({view, before.headerRect(*origin, width), to, 1.0, 1.0, Motion::End::Stay});
        } else {
            const TableRowAnimation animation = plan.insertedSections.value(section, TableRowAnimation::None);
            m_motions.append(
                {view, offstageRect(to, animation), to, offstageOpacity(animation), 1.0, Motion::End::Stay});
        }
    }
}

void TableView::startMotions()
{
    if (!isVisible()) {
        // A hidden table skips the animation and takes its final state at once.
        endMotions();
        return;
    }
    // Puts the widgets at their starting places right away, so that nothing can be painted at its
    // final place before the animation's first value arrives.
    applyMotions(0.0);
    m_updateAnimation = ClockAnimation::animate(
        this, updateDuration, {0.0, 1.0}, [this](const QVariant& value) { applyMotions(value.toDouble()); },
        [this] { endMotions(); });
}

void TableView::applyMotions(double progress)
{
    for (const Motion& motion : std::as_const(m_motions)) {
        if (!motion.widget)
            continue;
        // Motions hold content coordinates and place subtracts the current scroll position, so
        // scrolling during an update carries the moving rows along.
        place(motion.widget, interpolate(motion.from, motion.to, progress));
        setOpacity(motion.widget, motion.fromOpacity + (motion.toOpacity - motion.fromOpacity) * progress);
    }
}

void TableView::endMotions()
{
    // Emptied first, so that isMoving answers false and the closing layoutVisible takes charge of
    // these widgets again.
    const QList<Motion> motions = std::exchange(m_motions, {});
    for (const Motion& motion : motions) {
        if (!motion.widget)
            continue;
        // A cell that faded out must be opaque again before it enters the pool, or its next row
        // would be invisible.
        setOpacity(motion.widget, 1.0);
        if (motion.end == Motion::End::RecycleCell)
            recycle(static_cast<TableViewCell*>(motion.widget.data()));
        else if (motion.end == Motion::End::HideHeader)
            hideHeader(motion.widget);
    }
    // Recycles rows whose motion carried them out of view and places the rest by the final layout
    // and width.
    layoutVisible();
}

void TableView::finishMotions()
{
    if (m_updateAnimation && m_updateAnimation->isRunning())
        m_updateAnimation->finish();
    else if (!m_motions.isEmpty())
        endMotions();
}

bool TableView::isMoving(const QWidget* widget) const
{
    return std::any_of(m_motions.cbegin(), m_motions.cend(),
                       [widget](const Motion& motion) { return motion.widget == widget; });
}

TableViewCell* TableView::makeCell(const IndexPath& indexPath)
{
    TableViewCell* cell = m_dataSource ? m_dataSource->cellForRow(*this, indexPath) : nullptr;
    if (!cell) {
        log(QStringLiteral("Table data source gave no cell for row %1 of section %2; showing an empty row")
                .arg(indexPath.row)
                .arg(indexPath.section));
        // A plain cell stands in, so the row keeps its space and the code after this needs no null
        // case.
        cell = new TableViewCell;
    }
    if (cell->parentWidget() != viewport())
        cell->setParent(viewport());
    cell->m_table = this;
    // A pooled cell may still carry the selected look of its former row, so the state is set both
    // ways.
    cell->setSelected(m_selected == indexPath, false);
    // Registered and placed before the delegate is told, so cellForRow already finds the cell from
    // within willDisplayCell.
    m_visibleCells.insert(indexPath, cell);
    place(cell, m_layout.rowRect(indexPath, viewport()->width()));
    delegateOrDefault().willDisplayCell(*this, cell, indexPath);
    cell->show();
    return cell;
}

void TableView::recycle(TableViewCell* cell)
{
    // Found by pointer, as the caller may not know the path. Cells of an update have left the map
    // before they come here, and then nothing is erased.
    for (auto it = m_visibleCells.begin(); it != m_visibleCells.end(); ++it) {
        if (it.value() == cell) {
            m_visibleCells.erase(it);
            break;
        }
    }
    cell->hide();
    cell->m_table = nullptr;
    if (cell->reuseIdentifier().isEmpty()) {
        cell->deleteLater();  // may be the cell whose tap is being handled
        return;
    }
    // The cell stays a hidden child of the viewport until dequeueReusableCell hands it out under
    // the same identifier.
    m_reusable[cell->reuseIdentifier()].append(cell);
}

QWidget* TableView::showHeader(int section)
{
    QWidget* view = delegateOrDefault().viewForHeader(*this, section);
    if (!view)
        return nullptr;
    if (view->parentWidget() != viewport())
        view->setParent(viewport());
    m_visibleHeaders.insert(section, view);
    place(view, m_layout.headerRect(section, viewport()->width()));
    view->show();
    // Keeps the header above cells that slide past it.
    view->raise();
    return view;
}

void TableView::hideHeader(QWidget* view)
{
    // A view handed out again for another section stays.
    for (const QPointer<QWidget>& shown : std::as_const(m_visibleHeaders)) {
        if (shown == view)
            return;
    }
    view->hide();
}

void TableView::recycleEverything()
{
    // values() returns a copy, which is needed because recycle erases from the map during the
    // loop.
    for (TableViewCell* cell : m_visibleCells.values())
        recycle(cell);
    const QMap<int, QPointer<QWidget>> headers = std::exchange(m_visibleHeaders, {});
    for (const QPointer<QWidget>& view : headers) {
        if (view)
            view->hide();
    }
}

// Brings the live widgets in line with the visible band. Widgets that left are released before new
// ones are made, so scrolling by one row can reuse the cell that just went out at the other edge.
// It does nothing before the data is loaded or while an update swaps the layouts.
void TableView::layoutVisible()
{
    if (!m_loaded || m_rearranging)
        return;
    const int top = visibleTop();
    const int bottom = visibleBottom();
    const int width = viewport()->width();

    const QList<IndexPath> rows = m_layout.rowsInBand(top, bottom);
    const QList<IndexPath> shown = m_visibleCells.keys();
    for (const IndexPath& path : shown) {
        TableViewCell* cell = m_visibleCells.value(path);
        // A running motion places this cell; endMotions calls back here once it is over.
        if (isMoving(cell))
            continue;
        if (inSortedList(rows, path))
            place(cell, m_layout.rowRect(path, width));
        else
            recycle(cell);
    }
    for (const IndexPath& path : rows) {
        if (!m_visibleCells.contains(path))
            makeCell(path);
    }

    const QList<int> headers = m_layout.headersInBand(top, bottom);
    const QList<int> shownHeaders = m_visibleHeaders.keys();
    for (int section : shownHeaders) {
        QWidget* view = m_visibleHeaders.value(section);
        if (!view) {
            m_visibleHeaders.remove(section);
        } else if (!isMoving(view)) {
            if (headers.contains(section)) {
                place(view, m_layout.headerRect(section, width));
            } else {
                // Removed before hideHeader, which leaves a view visible as long as the map still
                // holds it.
                m_visibleHeaders.remove(section);
                hideHeader(view);
            }
        }
    }
    for (int section : headers) {
        if (!m_visibleHeaders.contains(section))
            showHeader(section);
    }
}

void TableView::place(QWidget* widget, const QRect& contentRect)
{
    // Content y 500 with the table scrolled to 480 lies at y 20 in the viewport. A cell may choose
    // its own frame within the row; a header fills its rectangle.
    const QRect rect = contentRect.translated(0, -visibleTop());
    if (auto* cell = qobject_cast<TableViewCell*>(widget))
        cell->setGeometry(cell->frameForRow(rect));
    else
        widget->setGeometry(rect);
}

void TableView::updateScrollRange()
{
    QScrollBar* bar = verticalScrollBar();
    const int viewHeight = viewport()->height();
    bar->setPageStep(std::max(1, viewHeight));
    // Content of 1000 in a view of 400 scrolls from 0 to 600; content that fits leaves a range of
    // 0. Lowering the maximum can move the current position.
    bar->setRange(0, std::max(0, m_layout.contentHeight() - viewHeight));
}

void TableView::updateCornerMask()
{
    if (m_cornerRadius == 0) {
        clearMask();
        return;
    }
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), m_cornerRadius, m_cornerRadius);
    // The mask is cut for the present size, so resizeEvent has to make it anew.
    setMask(QRegion(path.toFillPolygon().toPolygon()));
}

int TableView::visibleTop() const
{
    return verticalScrollBar()->value();
}

int TableView::visibleBottom() const
{
    return visibleTop() + viewport()->height();
}

QPoint TableView::contentOffset() const
{
    return QPoint(0, visibleTop());
}

void TableView::setContentOffset(const QPoint& offset, bool animated)
{
    // An earlier scroll animation must stop, or it would go on setting the bar against the new
    // target.
    delete m_scrollAnimation;
    QScrollBar* bar = verticalScrollBar();
    const int target = std::clamp(offset.y(), bar->minimum(), bar->maximum());
    if (!animated || target == bar->value()) {
        bar->setValue(target);
        return;
    }
    m_scrollAnimation = ClockAnimation::animate(this, scrollDuration, {bar->value(), target},
                                                [bar](const QVariant& value) { bar->setValue(value.toInt()); });
}

QSize TableView::contentSize() const
{
    return QSize(viewport()->width(), loadedLayout().contentHeight());
}

void TableView::scrollToRow(const IndexPath& indexPath, TableScrollPosition position, bool animated)
{
    scrollRectIntoView(rectForRow(indexPath), position, animated);
}

void TableView::scrollRectIntoView(const QRect& row, TableScrollPosition position, bool animated)
{
    // Covers rows that do not exist as well as rows of height 0.
    if (row.isEmpty())
        return;
    const int viewHeight = viewport()->height();
    int y = visibleTop();
    switch (position) {
    case TableScrollPosition::Top:
        y = row.top();
        break;
    case TableScrollPosition::Middle:
        // A row at 500 of height 44 in a view of 400 gives 500 + 22 - 200 = 322. setContentOffset
        // clamps the result near the ends of the table.
        y = row.top() + row.height() / 2 - viewHeight / 2;
        break;
    case TableScrollPosition::Bottom:
        // QRect::bottom() is the last pixel inside, hence the 1. The same row ends at 544 and
        // gives 144.
        y = row.bottom() + 1 - viewHeight;
        break;
    case TableScrollPosition::None:
        // Scrolls by the least that shows the row, and not at all if it is already in view.
        if (row.top() < y)
            y = row.top();
        else if (row.bottom() + 1 > y + viewHeight)
            y = row.bottom() + 1 - viewHeight;
        break;
    }
    setContentOffset(QPoint(0, y), animated);
}

void TableView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateCornerMask();
    if (!m_loaded)
        return;
    // The height changes the range and the width changes the row rectangles, so both are renewed
    // even when the scroll position stays.
    updateScrollRange();
    for (const auto& [path, cell] : m_visibleCells.asKeyValueRange()) {
        if (!isMoving(cell))
            place(cell, m_layout.rowRect(path, viewport()->width()));
    }
    layoutVisible();
}

void TableView::showEvent(QShowEvent* event)
{
    QAbstractScrollArea::showEvent(event);
    if (!m_loaded)
        reloadData();
}

void TableView::scrollContentsBy(int, int)
{
    if (m_rearranging)
        return;
    // layoutVisible leaves moving widgets alone, so they are placed here for the new scroll
    // position at the animation's present progress.
    if (isAnimatingUpdate())
        applyMotions(m_updateAnimation->currentValue().toDouble());
    layoutVisible();
    // Told after the layout, so the delegate sees the cells that belong to the new position.
    delegateOrDefault().didScroll(*this);
}

}  // namespace platform
