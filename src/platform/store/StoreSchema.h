#pragma once

#include <QString>
#include <QStringList>
#include <vector>

#include "platform/store/ManagedObjectModel.h"

namespace platform::store::detail {

// How one entity is laid out in its table: the row id, the attributes in model
// order, then per to-one relationship the target's row id and, when the inverse is
// ordered, the position in it. Every statement lists the columns in that order.
struct EntityTable {
    QString name;
    QStringList columns;
    QStringList createStatements;  // the table and one index per to-one relationship
    QString selectRows;            // every row
    QString selectRow;             // one row by id
    std::vector<QString> selectMembers;  // per to-one: the rows that point at one target, by position when ordered
    QString selectMaxId;
    QString insertRow;
    QString updateRow;  // the columns after the id, then the id
    QString deleteRow;
};

std::vector<EntityTable> tablesFor(const ManagedObjectModel& model);

}  // namespace platform::store::detail
