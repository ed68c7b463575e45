/*
 * Turns each entity of a model into its table layout and the SQL that creates, reads and changes
 * its rows. The column list is built first, together with the column definitions, and the row
 * statements are then derived from it, so one order serves both reading and binding. The id comes
 * first, which the update statement relies on.
 */
#include "platform/store/StoreSchema.h"

namespace platform::store::detail {
namespace {

const QString kIdColumn = QStringLiteral("_id");

// Quoting lets a model name that is also an SQL keyword, such as "order", serve as a table or
// column name.
QString quoted(const QString& name)
{
    return u'"' + name + u'"';
}

QString positionColumn(const RelationshipDescription& toOne)
{
    return QStringLiteral("_order_") + toOne.name;
}

// Dates are kept as milliseconds since the epoch, so they compare and sort as numbers.
QString sqlType(AttributeType type)
{
    switch (type) {
    case AttributeType::String: return QStringLiteral("TEXT");
    case AttributeType::Float:
    case AttributeType::Double: return QStringLiteral("REAL");
    case AttributeType::Date:
    case AttributeType::Int32:
    case AttributeType::Int64:
    case AttributeType::Bool: return QStringLiteral("INTEGER");
    }
    return {};
}

// The suffix follows each name: a and b with " = ?" give "a" = ?, "b" = ?.
QString joinedQuoted(const QStringList& names, const QString& suffix = {})
{
    QStringList parts;
    for (const QString& name : names)
        parts.append(quoted(name) + suffix);
    return parts.join(QStringLiteral(", "));
}

// For example, an entity Note with a String attribute title and an ordered to-one folder gets the
// columns _id, title, folder, _order_folder.
EntityTable tableFor(const EntityDescription& entity)
{
    EntityTable table;
    table.name = entity.name();
    const QString name = quoted(entity.name());

    // INTEGER PRIMARY KEY makes the column SQLite's own row id, so finding a row by id needs no
    // further index.
    QStringList definitions{quoted(kIdColumn) + QStringLiteral(" INTEGER PRIMARY KEY")};
    table.columns.append(kIdColumn);
    for (const AttributeDescription& attribute : entity.attributes()) {
        table.columns.append(attribute.name);
        definitions.append(quoted(attribute.name) + u' ' + sqlType(attribute.type) +
                           (attribute.optional ? QString() : QStringLiteral(" NOT NULL")));
    }
    QStringList indexes;
    for (const auto& toOne : entity.toOneRelationships()) {
        QStringList indexColumns{toOne->name};
        // The link column has no NOT NULL, so a row can be stored without a target.
        table.columns.append(toOne->name);
        // Checked at commit, so the rows of one save may be written in any order.
        definitions.append(quoted(toOne->name) + QStringLiteral(" INTEGER REFERENCES ") +
                           quoted(toOne->destination->name()) + u'(' + quoted(kIdColumn) +
                           QStringLiteral(") DEFERRABLE INITIALLY DEFERRED"));
        if (toOne->ordered) {
            table.columns.append(positionColumn(*toOne));
            indexColumns.append(positionColumn(*toOne));
            definitions.append(quoted(positionColumn(*toOne)) + QStringLiteral(" INTEGER"));
        }
        // Index names share one namespace across the database, hence the entity name in front:
        // Note_folder. With the position as second column, the index already yields the members of
        // one target in order.
        indexes.append(QStringLiteral("CREATE INDEX ") + quoted(entity.name() + u'_' + toOne->name) +
                       QStringLiteral(" ON ") + name + u'(' + joinedQuoted(indexColumns) + u')');
    }
    table.createStatements.append(QStringLiteral("CREATE TABLE ") + name + u'(' +
                                  definitions.join(QStringLiteral(", ")) + u')');
    table.createStatements.append(indexes);

    const QString select = QStringLiteral("SELECT ") + joinedQuoted(table.columns) + QStringLiteral(" FROM ") + name;
    const QString whereId = QStringLiteral(" WHERE ") + quoted(kIdColumn) + QStringLiteral(" = ?");
    table.selectRows = select;
    table.selectRow = select + whereId;
    // Goes through the relationships in the same order as above, so selectMembers[i] belongs to
    // to-one i.
    for (const auto& toOne : entity.toOneRelationships()) {
        QString members = select + QStringLiteral(" WHERE ") + quoted(toOne->name) + QStringLiteral(" = ?");
        // The id settles equal positions, so the order stays the same from one read to the next.
        if (toOne->ordered)
            members += QStringLiteral(" ORDER BY ") + quoted(positionColumn(*toOne)) + QStringLiteral(", ") +
                       quoted(kIdColumn);
        table.selectMembers.push_back(members);
    }
    // On an empty table MAX still gives one row, holding NULL.
    table.selectMaxId = QStringLiteral("SELECT MAX(") + quoted(kIdColumn) + QStringLiteral(") FROM ") + name;

    QStringList placeholders;
    // One placeholder per column, so parameter n of the insert is columns[n - 1] and the id is
    // parameter 1.
    for (qsizetype i = 0; i < table.columns.size(); ++i)
        placeholders.append(QStringLiteral("?"));
    table.insertRow = QStringLiteral("INSERT INTO ") + name + u'(' + joinedQuoted(table.columns) +
                      QStringLiteral(") VALUES(") + placeholders.join(QStringLiteral(", ")) + u')';
    // The id is left out of SET and bound last: with the four columns of Note it is parameter 4
    // here.
    table.updateRow = QStringLiteral("UPDATE ") + name + QStringLiteral(" SET ") +
                      joinedQuoted(table.columns.mid(1), QStringLiteral(" = ?")) + whereId;
    table.deleteRow = QStringLiteral("DELETE FROM ") + name + whereId;
    return table;
}

}  // namespace

// The tables keep the model's entity order. A table may refer to one created later, as SQLite does
// not look for the target table at CREATE TABLE.
std::vector<EntityTable> tablesFor(const ManagedObjectModel& model)
{
    std::vector<EntityTable> tables;
    for (const auto& entity : model.entities())
        tables.push_back(tableFor(*entity));
    return tables;
}

}  // namespace platform::store::detail
