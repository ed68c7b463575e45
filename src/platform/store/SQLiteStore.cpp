/*
 * Reads and writes entity rows in one SQLite file, using the tables that tablesFor gives, found by
 * entity index. open checks the file first, then opens it for writing, or only for reading where
 * writes are refused. Reads turn columns into a StoredRow in readRows and writes go the other way
 * in bindRow, so the two must agree on column order. Row writes belong between begin and commit or
 * rollback. While m_schemaPending is set, reads succeed with no rows without querying the file,
 * and begin creates the schema first.
 */
#include "platform/store/SQLiteStore.h"

#include <QDateTime>
#include <QFileInfo>
#include <sqlite3.h>

#include "platform/core/Log.h"
#include "platform/store/StoreFileCheck.h"

namespace platform::store::detail {
namespace {

QVariant readValue(const Query& query, int column, AttributeType type)
{
    // NULL becomes an invalid QVariant whatever the type, so an unset number stays distinct from
    // 0. bindValue turns it back into NULL.
    if (query.isNull(column))
        return {};
    switch (type) {
    case AttributeType::String: return query.text(column);
    // Only the instant is stored, as milliseconds, so a date comes back in local time whatever
    // zone it was set in.
    case AttributeType::Date: return QDateTime::fromMSecsSinceEpoch(query.int64(column));
    // SQLite keeps reals as 8-byte doubles. A float widened by bindValue and narrowed here comes
    // back as the same float.
    case AttributeType::Float: return float(query.real(column));
    case AttributeType::Int32: return qint32(query.int64(column));
    case AttributeType::Int64: return query.int64(column);
    case AttributeType::Double: return query.real(column);
    case AttributeType::Bool: return query.int64(column) != 0;
    }
    return {};
}

void bindValue(Query& query, int index, AttributeType type, const QVariant& value)
{
    if (value.isNull()) {
        query.bindNull(index);
        return;
    }
    switch (type) {
    case AttributeType::String: query.bindText(index, value.toString()); break;
    case AttributeType::Date: query.bindInt64(index, value.toDateTime().toMSecsSinceEpoch()); break;
    case AttributeType::Float:
    case AttributeType::Double: query.bindDouble(index, value.toDouble()); break;
    case AttributeType::Int32:
    case AttributeType::Int64: query.bindInt64(index, value.toLongLong()); break;
    case AttributeType::Bool: query.bindInt64(index, value.toBool() ? 1 : 0); break;
    }
}

}  // namespace

namespace {

// A known cause decides the text by itself; `empty` only matters when the cause is unknown.
QString unopenedError(bool empty, WriteCause cause)
{
    switch (cause) {
    case WriteCause::NoSpace:
        return QStringLiteral("The disk is full, so the store file could not be opened");
    case WriteCause::ReadOnly:
        return QStringLiteral("The store file could not be opened: its folder or disk refuses writes");
    case WriteCause::Unknown:
        break;
    }
    return empty ? QStringLiteral("The store file could not be created")
                 : QStringLiteral("The store file could not be opened");
}

}  // namespace

std::unique_ptr<SQLiteStore> SQLiteStore::open(const ManagedObjectModel& model, const QString& path, QString* error,
                                               QString* details, bool deferEmptySchema)
{
    std::vector<EntityTable> tables = tablesFor(model);
    // Runs before SQLite opens the file, so an unusable one is turned away without a connection.
    const StoreFileCheck check = checkStoreFile(path, model, tables);
    if (check.state == StoreFileCheck::State::Unusable) {
        *error = check.error;
        *details = check.details;
        return nullptr;
    }
    const bool empty = check.state == StoreFileCheck::State::Empty;
    const QFileInfo file(path);
    QString reason;
    WriteCause cause = WriteCause::Unknown;
    // SQLITE_OPEN_CREATE is left out for a file that has content: if it vanished after the check,
    // opening fails instead of leaving a new empty store in its place.
    auto db = SqliteConnection::open(path, SQLITE_OPEN_READWRITE | (empty ? SQLITE_OPEN_CREATE : 0), &reason, &cause);
    if (db) {
        // The tables are copied here, not moved, because the read-only attempt further down may
        // still need them.
        std::unique_ptr<SQLiteStore> store(new SQLiteStore(model, path, std::move(db), tables));
        // Opening writes nothing yet: the journal and the schema are the first writes.
        if (empty && deferEmptySchema && file.exists()) {
            // From here on reads answer as empty, and the first begin runs configure and
            // createSchema.
            store->m_schemaPending = true;
            return store;
        }
        // configure comes first because the journal mode and foreign keys cannot be changed inside
        // the transaction that createSchema opens.
        if (store->configure(&reason) && (!empty || store->createSchema(&reason))) {
            // SQLite opens a file it may not write read-only without a word; its saves
            // fail all the same, so it is told as read-only.
            store->m_readOnly = store->m_db->isReadOnly();
            return store;
        }
        // Taken now because the store, and its connection with it, goes at the end of this block.
        cause = store->lastWriteCause();
    }
    // A sound store in a folder or on a disk that refuses writes can still be read;
    // its saves then fail like those of a read-only file. (Any other failure, such as
    // a lock held too long, is not a reason to read around another writer.)
    if (!empty && !(file.isWritable() && QFileInfo(file.absolutePath()).isWritable())) {
        QString readError;
        if (auto readOnly = openForReading(path, &readError)) {
            log(QStringLiteral("The store can only be read: %1: %2").arg(path, reason));
            // configure is not run on this connection, so the journal mode stays as the file has
            // it.
            std::unique_ptr<SQLiteStore> store(new SQLiteStore(model, path, std::move(readOnly), std::move(tables)));
            store->m_readOnly = true;
            return store;
        }
    }
    *error = unopenedError(empty, cause);
    *details = path + QStringLiteral(": ") + reason;
    return nullptr;
}

void SQLiteStore::setDamageHandler(std::function<void(const QString& error, const QString& details)> handler)
{
    if (!handler) {
        m_db->setDamageHandler({});
        return;
    }
    // Capturing `this` works because the connection that keeps the handler belongs to this store.
    // The path is added here, since the connection reports only the reason.
    m_db->setDamageHandler([this, handler = std::move(handler)](const QString& reason) {
        handler(damagedStoreError(), m_path + QStringLiteral(": ") + reason);
    });
}

SQLiteStore::SQLiteStore(const ManagedObjectModel& model, QString path, std::unique_ptr<SqliteConnection> db,
                         std::vector<EntityTable> tables)
    : m_model(model), m_path(std::move(path)), m_db(std::move(db)), m_tables(std::move(tables))
{
}

// A saved frame must survive a crash or a power cut: every commit is synced.
bool SQLiteStore::configure(QString* error)
{
    Query journal(*m_db, QStringLiteral("PRAGMA journal_mode=WAL"));
    if (!journal.next()) {
        *error = journal.errorText();
        return false;
    }
    if (journal.text(0) != QStringLiteral("wal")) {
        *error = QStringLiteral("no write-ahead journal (journal mode %1)").arg(journal.text(0));
        return false;
    }
    // Both settings belong to the connection and not to the file, so they have to be made at each
    // opening.
    return m_db->exec(QStringLiteral("PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON"), error);
}

bool SQLiteStore::createSchema(QString* error)
{
    if (!begin(error))
        return false;
    for (const EntityTable& table : m_tables) {
        for (const QString& statement : table.createStatements) {
            if (!m_db->exec(statement, error)) {
                rollback();
                return false;
            }
        }
    }
    // The version is written in the same transaction as the tables, so a crash leaves either a
    // file without both or a complete schema with its version.
    if (!m_db->exec(QStringLiteral("PRAGMA user_version=%1").arg(m_model.version()), error)) {
        rollback();
        return false;
    }
    return commit(error);
}

// Appends the query's rows, reading columns by position: the id, the attributes, then for each
// to-one its target and, if ordered, its position. With two attributes, an ordered to-one and a
// plain one, that is column 0 for the id, 1 and 2 for the attributes, 3 and 4 for the first link
// and 5 for the second. The select statements must list their columns in this order.
bool SQLiteStore::readRows(Query& query, const EntityDescription& entity, std::vector<StoredRow>* rows,
                           QString* error)
{
    const auto& attributes = entity.attributes();
    const auto& toOne = entity.toOneRelationships();
    while (query.next()) {
        StoredRow row;
        int column = 0;
        row.id = query.int64(column++);
        row.values.reserve(attributes.size());
        for (const AttributeDescription& attribute : attributes)
            row.values.push_back(readValue(query, column++, attribute.type));
        row.links.resize(toOne.size());
        for (size_t i = 0; i < toOne.size(); ++i) {
            row.links[i].targetId = query.int64(column++);
            if (toOne[i]->ordered)
                row.links[i].position = query.int64(column++);
        }
        rows->push_back(std::move(row));
    }
    // next() also ends the loop on an error, so the two cases are told apart here. Rows read
    // before the error stay in the list, and callers must go by the result.
    if (query.failed())
        *error = query.errorText();
    return !query.failed();
}

bool SQLiteStore::fetchRows(const EntityDescription& entity, std::vector<StoredRow>* rows, QString* error)
{
    if (m_schemaPending)
        return true;
    Query query(*m_db, m_tables[size_t(entity.index())].selectRows);
    return readRows(query, entity, rows, error);
}

bool SQLiteStore::fetchRow(const EntityDescription& entity, qint64 id, StoredRow* row, bool* found, QString* error)
{
    if (m_schemaPending) {
        *found = false;
        return true;
    }
    Query query(*m_db, m_tables[size_t(entity.index())].selectRow);
    query.bindInt64(1, id);
    std::vector<StoredRow> rows;
    if (!readRows(query, entity, &rows, error))
        return false;
    *found = !rows.empty();
    if (*found)
        *row = std::move(rows.front());
    return true;
}

bool SQLiteStore::fetchMembers(const RelationshipDescription& toOne, qint64 targetId, std::vector<StoredRow>* rows,
                               QString* error)
{
    if (m_schemaPending)
        return true;
    // The to-one's own destination is the owner. Its inverse leads from the owner back to the
    // member entity, whose table holds the link column.
    const EntityDescription& member = *toOne.inverse->destination;
    Query query(*m_db, m_tables[size_t(member.index())].selectMembers[size_t(toOne.index)]);
    query.bindInt64(1, targetId);
    return readRows(query, member, rows, error);
}

bool SQLiteStore::maxRowId(const EntityDescription& entity, qint64* id, QString* error)
{
    if (m_schemaPending) {
        *id = 0;
        return true;
    }
    Query query(*m_db, m_tables[size_t(entity.index())].selectMaxId);
    if (!query.next()) {
        *error = query.errorText();
        return false;
    }
    *id = query.int64(0);
    return true;
}

// The first write to an empty file left as it was: its journal and schema, then the
// save that asked for them.
bool SQLiteStore::createPendingSchema(QString* error)
{
    // Cleared first because createSchema calls begin, which would otherwise come back here without
    // end.
    m_schemaPending = false;
    if (configure(error) && createSchema(error))
        return true;
    // Set again so that reads go on answering as empty and the next begin makes another attempt.
    m_schemaPending = true;
    return false;
}

bool SQLiteStore::countRows(const EntityDescription& entity, qint64* count, QString* error)
{
    if (m_schemaPending) {
        *count = 0;
        return true;
    }
    Query query(*m_db, QStringLiteral("SELECT COUNT(*) FROM \"%1\"").arg(entity.name()));
    // COUNT gives one row even for an empty table, so getting no row means the query failed.
    if (!query.next()) {
        *error = query.errorText();
        return false;
    }
    *count = query.int64(0);
    return true;
}

bool SQLiteStore::fetchPage(const EntityDescription& entity, const AttributeDescription& sortKey, bool ascending,
                            qint64 offset, qint64 limit, std::vector<StoredRow>* rows, QString* error)
{
    if (m_schemaPending)
        return true;
    const QString direction = ascending ? QStringLiteral("ASC") : QStringLiteral("DESC");
    // The id as second key gives rows with equal values a fixed order, so that consecutive pages
    // neither repeat nor skip one while the table is unchanged. The added text relies on
    // selectRows having no parameters or ordering of its own.
    Query query(*m_db, m_tables[size_t(entity.index())].selectRows
                           + QStringLiteral(" ORDER BY \"%1\" %2, \"_id\" %2 LIMIT ? OFFSET ?").arg(sortKey.name, direction));
    // The limit is the first parameter although offset comes first in the arguments. Offset 40
    // with limit 20 gives the 41st to the 60th row.
    query.bindInt64(1, limit);
    query.bindInt64(2, offset);
    return readRows(query, entity, rows, error);
}

bool SQLiteStore::countMembersByTarget(const RelationshipDescription& toOne, QHash<qint64, qint64>* counts,
                                       QString* error)
{
    if (m_schemaPending)
        return true;
    const EntityDescription& member = *toOne.inverse->destination;
    // Links to 7, 7, 9 and NULL give 7 → 2 and 9 → 1; without the WHERE, the unlinked rows would
    // form a group of their own.
    Query query(*m_db, QStringLiteral("SELECT \"%1\", COUNT(*) FROM \"%2\" WHERE \"%1\" IS NOT NULL GROUP BY \"%1\"")
                           .arg(toOne.name, member.name()));
    while (query.next())
        counts->insert(query.int64(0), query.int64(1));
    if (query.failed())
        *error = query.errorText();
    return !query.failed();
}

bool SQLiteStore::countMembers(const RelationshipDescription& toOne, qint64 targetId, qint64* count, QString* error)
{
    if (m_schemaPending) {
        *count = 0;
        return true;
    }
    const EntityDescription& member = *toOne.inverse->destination;
    Query query(*m_db, QStringLiteral("SELECT COUNT(*) FROM \"%1\" WHERE \"%2\" = ?").arg(member.name(), toOne.name));
    query.bindInt64(1, targetId);
    if (!query.next()) {
        *error = query.errorText();
        return false;
    }
    *count = query.int64(0);
    return true;
}

// Takes the write lock at once, so a busy store fails here and not halfway through.
bool SQLiteStore::begin(QString* error)
{
    // The schema is committed in its own transaction before the caller's starts, so it remains
    // even if the caller then rolls back.
    if (m_schemaPending && !createPendingSchema(error))
        return false;
    Query query(*m_db, QStringLiteral("BEGIN IMMEDIATE"));
    return query.run(error);
}

bool SQLiteStore::commit(QString* error)
{
    Query query(*m_db, QStringLiteral("COMMIT"));
    return query.run(error);
}

void SQLiteStore::rollback()
{
    // SQLite ends a transaction by itself after some errors, such as a full disk, and a ROLLBACK
    // would then fail for want of one.
    if (m_db->inTransaction()) {
        Query query(*m_db, QStringLiteral("ROLLBACK"));
        query.run(nullptr);
    }
}

// Binds everything but the id, in the order readRows reads it, with `first` as the number of the
// first parameter. The row needs one value per attribute and one link per to-one.
void SQLiteStore::bindRow(Query& query, const EntityDescription& entity, const StoredRow& row, int first)
{
    int index = first;
    const auto& attributes = entity.attributes();
    for (size_t i = 0; i < attributes.size(); ++i)
        bindValue(query, index++, attributes[i].type, row.values[i]);
    const auto& toOne = entity.toOneRelationships();
    for (size_t i = 0; i < toOne.size(); ++i) {
        const StoredLink& link = row.links[i];
        // A target id of 0 means no link and is stored as NULL, which the foreign key check lets
        // through and countMembersByTarget leaves out.
        if (link.targetId == 0)
            query.bindNull(index++);
        else
            query.bindInt64(index++, link.targetId);
        if (toOne[i]->ordered) {
            // Without a target the position is NULL too, whatever the row holds, but its parameter
            // is still used up so that the later ones keep their numbers.
            if (link.targetId == 0)
                query.bindNull(index++);
            else
                query.bindInt64(index++, link.position);
        }
    }
}

bool SQLiteStore::insertRow(const EntityDescription& entity, const StoredRow& row, QString* error)
{
    Query query(*m_db, m_tables[size_t(entity.index())].insertRow);
    // The id is parameter 1 here, so the other columns start at 2; updateRow starts them at 1 and
    // puts the id last.
    query.bindInt64(1, row.id);
    bindRow(query, entity, row, 2);
    return query.run(error);
}

bool SQLiteStore::updateRow(const EntityDescription& entity, const StoredRow& row, QString* error)
{
    Query query(*m_db, m_tables[size_t(entity.index())].updateRow);
    bindRow(query, entity, row, 1);
    // Relies on `columns` counting the id column as well. With an id, two attributes and an
    // ordered to-one there are 5 columns: bindRow fills parameters 1 to 4 and the id is the 5th.
    query.bindInt64(int(m_tables[size_t(entity.index())].columns.size()), row.id);
    return query.run(error);
}

bool SQLiteStore::deleteRow(const EntityDescription& entity, qint64 id, QString* error)
{
    // Like the other row writes, this does not look at m_schemaPending, so begin must have
    // succeeded first. To SQLite, a DELETE that matches no row is no error.
    Query query(*m_db, m_tables[size_t(entity.index())].deleteRow);
    query.bindInt64(1, id);
    return query.run(error);
}

}  // namespace platform::store::detail
