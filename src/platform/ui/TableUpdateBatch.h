#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

#include "platform/ui/TableTypes.h"

namespace platform {

// The row and section inserts and deletes of one table update. Deletes name rows and
// sections as they were before the update, inserts as they are after it; deletes are
// carried out first, whatever the order of the calls.
class TableUpdateBatch {
public:
    void insertRows(const QList<IndexPath>& indexPaths, TableRowAnimation animation);
    void deleteRows(const QList<IndexPath>& indexPaths, TableRowAnimation animation);
    void insertSections(const QList<int>& sections, TableRowAnimation animation);
    void deleteSections(const QList<int>& sections, TableRowAnimation animation);
    bool isEmpty() const;

    // Where everything ends up, for the row counts before and after the update.
    struct Plan {
        // For each section after the update: the section it was before, or none when inserted.
        QList<std::optional<int>> sectionOrigins;
        // For each row after the update: the row it was before, or none when inserted.
        QList<QList<std::optional<IndexPath>>> rowOrigins;
        QMap<IndexPath, TableRowAnimation> deletedRows;   // before; rows of deleted sections included
        QMap<IndexPath, TableRowAnimation> insertedRows;  // after; rows of inserted sections included
        QMap<int, TableRowAnimation> deletedSections;     // before
        QMap<int, TableRowAnimation> insertedSections;    // after
        // Why the update does not fit the counts; empty when it does.
        QString problem;
    };
    Plan plan(const QList<int>& countsBefore, const QList<int>& countsAfter) const;

private:
    QMap<IndexPath, TableRowAnimation> m_insertedRows;
    QMap<IndexPath, TableRowAnimation> m_deletedRows;
    QMap<int, TableRowAnimation> m_insertedSections;
    QMap<int, TableRowAnimation> m_deletedSections;
};

}  // namespace platform
