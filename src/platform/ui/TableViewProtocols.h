#pragma once

#include "platform/ui/TableTypes.h"

class QWidget;

namespace platform {

class TableView;
class TableViewCell;

// What a table shows. Main thread; the table does not own it.
class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;

    virtual int numberOfSections(TableView& table);  // 1 unless overridden
    virtual int numberOfRows(TableView& table, int section) = 0;
    // The cell for a row, taken from table.dequeueReusableCell or new; the table takes
    // ownership. A null cell is logged and shown as an empty row.
    virtual TableViewCell* cellForRow(TableView& table, const IndexPath& indexPath) = 0;
};

// How a table lays out its rows and what it reports. Every method has a default.
class TableViewDelegate {
public:
    virtual ~TableViewDelegate() = default;

    virtual int heightForRow(TableView& table, const IndexPath& indexPath);     // table.rowHeight()
    virtual int heightForHeader(TableView& table, int section);                 // table.sectionHeaderHeight()
    virtual int heightForFooter(TableView& table, int section);                 // table.sectionFooterHeight()
    // The view shown over a section's header space, or null for none. The table makes
    // it a child of its own, shows it while the header is in view and hides it after;
    // the owner may keep it and hand it out again, and delete it when done with it.
    // Views still held by the table go with it, so owners keep them in a QPointer.
    virtual QWidget* viewForHeader(TableView& table, int section);
    // Just before a cell is shown for a row.
    virtual void willDisplayCell(TableView& table, TableViewCell* cell, const IndexPath& indexPath);
    // A tap selected the row (the table has marked it selected).
    virtual void didSelectRow(TableView& table, const IndexPath& indexPath);
    // The visible area moved (by the user, by code or by an animated scroll).
    virtual void didScroll(TableView& table);
};

}  // namespace platform
