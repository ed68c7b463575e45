// The table's keyboard: Up and Down walk its rows and focusable headers.
#include <QApplication>
#include <QKeyEvent>

#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

namespace platform {

// A header holding the focus, itself or through a child, comes before the selected row.
std::optional<IndexPath> TableView::keyStop() const
{
    const QWidget* focused = QApplication::focusWidget();
    for (auto it = m_visibleHeaders.cbegin(); it != m_visibleHeaders.cend(); ++it) {
        if (const QWidget* header = it.value(); header && focused && (header == focused || header->isAncestorOf(focused)))
            return IndexPath{it.key(), headerRow};
    }
    return m_selected;
}

std::optional<IndexPath> TableView::stopBeside(const std::optional<IndexPath>& from, int step) const
{
    const int sections = numberOfSections();
    const auto last = [this](int section) { return numberOfRows(section) - 1; };
    int section = from ? from->section : (step > 0 ? 0 : sections - 1);
    // Starting beyond a section's end is fine: after row 2 of 3 rows, row 3 matches nothing and
    // the loop moves on to the next section's header. An empty section's last row is -1, equal to
    // headerRow, so going up still reaches its header.
    int row = from ? from->row + step : (step > 0 ? headerRow : last(section));
    while (section >= 0 && section < sections) {
        if (row == headerRow && !rectForHeader(section).isEmpty())
            return IndexPath{section, headerRow};
        if (row >= 0 && row <= last(section)) {
            // A caption row in view is passed over, as a tap on it selects nothing.
            const TableViewCell* cell = cellForRow({section, row});
            // A row out of view has no cell to ask and counts as a stop.
            if (!cell || cell->isSelectable())
                return IndexPath{section, row};
        }
        row += step;
        if (row < headerRow || row > last(section)) {
            section += step;
            row = step > 0 ? headerRow : last(section);
        }
    }
    return std::nullopt;
}

bool TableView::moveKeyboardTo(const IndexPath& stop)
{
    if (stop.row != headerRow) {
        selectRow(stop, false, TableScrollPosition::None);
        scrollToRow(stop, TableScrollPosition::None, false);
        // Takes the focus back from a header, which keyStop would otherwise keep reporting instead
        // of the new row.
        setFocus(Qt::OtherFocusReason);
        return true;
    }
    // Scrolls first, because headerViewForSection returns null for a header out of view.
    scrollRectIntoView(rectForHeader(stop.section), TableScrollPosition::None, false);
    QWidget* header = headerViewForSection(stop.section);
    if (!header || header->focusPolicy() == Qt::NoFocus)
        return false;
    // Leaves a single keyboard stop, so Return can't choose a row the user has moved away from.
    if (m_selected)
        deselectRow(*m_selected, false);
    header->setFocus(Qt::OtherFocusReason);
    return true;
}

void TableView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const int step = event->key() == Qt::Key_Down ? 1 : -1;
        std::optional<IndexPath> next = stopBeside(keyStop(), step);
        // A header that refuses the focus becomes the next starting point; past the first or last
        // stop, next is empty and the selection stays as it is.
        while (next && !moveKeyboardTo(*next))
            next = stopBeside(next, step);
        event->accept();
        return;
    }
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (m_selected)
            chooseRow(*m_selected);
        event->accept();
        return;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

}  // namespace platform
