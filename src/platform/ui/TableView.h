#pragma once

#include <QAbstractScrollArea>
#include <QHash>
#include <QList>
#include <QMap>
#include <QPointer>
#include <optional>

#include "platform/ui/TableLayout.h"
#include "platform/ui/TableTypes.h"
#include "platform/ui/TableUpdateBatch.h"
#include "platform/ui/TableViewProtocols.h"

namespace platform {

class ClockAnimation;
class TableViewCell;

// The one table of the app's lists: sections of rows, each section with an optional
// header view and header and footer space, rows shown as TableViewCell widgets that a
// data source hands out and the table reuses once they scroll out of view. Only the
// rows in view have cells. A tap selects a row and tells the delegate; rows and
// sections are inserted and deleted with an animation timed by the clock.
//
// The table reads its data when it is first shown or asked about it, and again on
// reloadData(); in between it changes only through the insert and delete calls, which
// must match the data source's new counts (an update that does not is logged and
// replaced by a reload). Main thread only.
class TableView : public QAbstractScrollArea {
    Q_OBJECT
    Q_PROPERTY(int rowHeight READ rowHeight WRITE setRowHeight)
    Q_PROPERTY(int sectionHeaderHeight READ sectionHeaderHeight WRITE setSectionHeaderHeight)
    Q_PROPERTY(int sectionFooterHeight READ sectionFooterHeight WRITE setSectionFooterHeight)
    Q_PROPERTY(int cornerRadius READ cornerRadius WRITE setCornerRadius)
public:
    static constexpr int defaultRowHeight = 44;
    static constexpr double updateDuration = 0.3;  // row and section inserts and deletes
    static constexpr double scrollDuration = 0.3;  // animated scrolls

    explicit TableView(QWidget* parent = nullptr);
    ~TableView() override;

    // Makes "TableView" and "TableViewCell" classes interface files can use.
    static void registerForInterfaceFiles();

    // Neither is owned; both must outlive the table or be unset first.
    TableViewDataSource* dataSource() const;
    void setDataSource(TableViewDataSource* dataSource);
    TableViewDelegate* delegate() const;
    void setDelegate(TableViewDelegate* delegate);

    // Defaults for the delegate's heights: 44, 0 and 0.
    int rowHeight() const;
    void setRowHeight(int height);
    int sectionHeaderHeight() const;
    void setSectionHeaderHeight(int height);
    int sectionFooterHeight() const;
    void setSectionFooterHeight(int height);
    // Rounds the table's corners (its content is clipped to them); 0 for square.
    int cornerRadius() const;
    void setCornerRadius(int radius);

    // Reads everything again; visible cells go back to the reuse queue and the
    // selection is cleared.
    void reloadData();
    int numberOfSections() const;
    int numberOfRows(int section) const;

    // A cell waiting for reuse under this identifier (prepareForReuse already called),
    // or null when there is none.
    TableViewCell* dequeueReusableCell(const QString& identifier);
    // The cell showing a row, or null when the row is not in view.
    TableViewCell* cellForRow(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    QList<TableViewCell*> visibleCells() const;  // in row order
    QList<IndexPath> indexPathsForVisibleRows() const;
    // The header view shown for a section, or null when it has none or is out of view.
    QWidget* headerViewForSection(int section) const;
    // In content coordinates (y from the top of the content); empty when out of range.
    QRect rectForRow(const IndexPath& indexPath) const;
    QRect rectForHeader(int section) const;

    // One row at most is selected. Selecting by code does not call the delegate.
    std::optional<IndexPath> indexPathForSelectedRow() const;
    void selectRow(const IndexPath& indexPath, bool animated, TableScrollPosition position);
    void deselectRow(const IndexPath& indexPath, bool animated);

    // Inserts and deletes between beginUpdates and endUpdates run as one update;
    // outside such a block each call is an update of its own.
    void beginUpdates();
    void endUpdates();
    void insertRows(const QList<IndexPath>& indexPaths, TableRowAnimation animation);
    void deleteRows(const QList<IndexPath>& indexPaths, TableRowAnimation animation);
    void insertSections(const QList<int>& sections, TableRowAnimation animation);
    void deleteSections(const QList<int>& sections, TableRowAnimation animation);
    // True while an update's animation runs.
    bool isAnimatingUpdate() const;

    // The content point shown at the top left of the view; x is always 0.
    QPoint contentOffset() const;
    void setContentOffset(const QPoint& offset, bool animated);
    QSize contentSize() const;
    void scrollToRow(const IndexPath& indexPath, TableScrollPosition position, bool animated);

protected:
    // Up and Down move the selection (scrolled into view, the delegate not called),
    // stopping also on each section header that takes the focus (the header gets it,
    // and answers the keys pressed on it); Return and Enter choose the selected row as
    // a tap on it would.
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    friend class TableViewCell;
    struct Motion {
        enum class End { Stay, RecycleCell, HideHeader };
        QPointer<QWidget> widget;
        QRect from;  // content coordinates
        QRect to;
        double fromOpacity = 1.0;
        double toOpacity = 1.0;
        End end = End::Stay;
    };

    TableViewDelegate& delegateOrDefault() const;
    const TableLayout& loadedLayout() const;
    TableLayout buildLayout(QList<int>* counts);
    void commitUpdates();
    void addMotionsForUpdate(const TableUpdateBatch::Plan& plan, const TableLayout& before);
    void startMotions();
    void applyMotions(double progress);
    void endMotions();
    void finishMotions();
    bool isMoving(const QWidget* widget) const;

    void cellTapped(TableViewCell* cell);
    void chooseRow(const IndexPath& indexPath);
    // The keyboard's stops: rows, and headers as row `headerRow` of their section.
    static constexpr int headerRow = -1;
    std::optional<IndexPath> keyStop() const;
    std::optional<IndexPath> stopBeside(const std::optional<IndexPath>& from, int step) const;
    // Makes `stop` the keyboard's: false for a header that takes no focus.
    bool moveKeyboardTo(const IndexPath& stop);
    void scrollRectIntoView(const QRect& rect, TableScrollPosition position, bool animated);
    TableViewCell* makeCell(const IndexPath& indexPath);
    void recycle(TableViewCell* cell);
    QWidget* showHeader(int section);
    void hideHeader(QWidget* view);
    void recycleEverything();
    void layoutVisible();
    void place(QWidget* widget, const QRect& contentRect);
    void updateScrollRange();
    void updateCornerMask();
    int visibleTop() const;
    int visibleBottom() const;

    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_delegate = nullptr;
    int m_rowHeight = defaultRowHeight;
    int m_headerHeight = 0;
    int m_footerHeight = 0;
    int m_cornerRadius = 0;

    bool m_loaded = false;
    TableLayout m_layout;
    QMap<IndexPath, TableViewCell*> m_visibleCells;
    QMap<int, QPointer<QWidget>> m_visibleHeaders;
    QHash<QString, QList<QPointer<TableViewCell>>> m_reusable;
    std::optional<IndexPath> m_selected;

    int m_updateDepth = 0;
    TableUpdateBatch m_batch;
    QList<Motion> m_motions;
    QPointer<ClockAnimation> m_updateAnimation;
    QPointer<ClockAnimation> m_scrollAnimation;
    bool m_rearranging = false;  // scroll range changes during an update lay out nothing
};

}  // namespace platform
