/*
 * Gives a table's data source and delegate their defaults, so that an implementer overrides just
 * what differs: one section, the table's own row, header and footer heights, no header view, and
 * notifications that do nothing.
 */
#include "platform/ui/TableViewProtocols.h"

#include "platform/ui/TableView.h"

namespace platform {

int TableViewDataSource::numberOfSections(TableView&)
{
    return 1;
}

int TableViewDelegate::heightForRow(TableView& table, const IndexPath&)
{
    return table.rowHeight();
}

int TableViewDelegate::heightForHeader(TableView& table, int)
{
    return table.sectionHeaderHeight();
}

int TableViewDelegate::heightForFooter(TableView& table, int)
{
    return table.sectionFooterHeight();
}

QWidget* TableViewDelegate::viewForHeader(TableView&, int)
{
    return nullptr;
}

void TableViewDelegate::willDisplayCell(TableView&, TableViewCell*, const IndexPath&) {}
void TableViewDelegate::didSelectRow(TableView&, const IndexPath&) {}
void TableViewDelegate::didScroll(TableView&) {}

}  // namespace platform
