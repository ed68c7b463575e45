#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

#include "platform/store/ManagedObjectModel.h"
#include "platform/store/SqliteConnection.h"
#include "platform/store/StoreSchema.h"
#include "platform/store/StoredRow.h"

namespace platform::store::detail {

// The rows of a model's entities in one SQLite file: write-ahead journal, every
// commit synced to disk, statements prepared once.
class SQLiteStore {
public:
    // Creates a missing or empty file with the schema; refuses, without touching the
    // file, one that is damaged, not a database or of another schema version. A sound
    // file that cannot be opened for writing is opened read-only. With
    // `deferEmptySchema`, an existing empty file is left as it is until the first
    // save: until then the store reads as holding no rows. The error of a file that
    // could not be opened names a full or read-only disk when that is the cause.
    static std::unique_ptr<SQLiteStore> open(const ManagedObjectModel& model, const QString& path, QString* error,
                                             QString* details, bool deferEmptySchema = false);

    const QString& path() const { return m_path; }
    // Opened for reading only: every save fails.
    bool isReadOnly() const { return m_readOnly; }
    // An empty file whose schema waits for the first save.
    bool isSchemaPending() const { return m_schemaPending; }
    // Why the last failed statement could not write.
    WriteCause lastWriteCause() const { return m_db->lastWriteCause(); }

    // Called, with the same error and details an unusable file gives at opening, when a
    // statement meets a damaged page.
    void setDamageHandler(std::function<void(const QString& error, const QString& details)> handler);

    bool fetchRows(const EntityDescription& entity, std::vector<StoredRow>* rows, QString* error);
    // `found` is false when no row has that id.
    bool fetchRow(const EntityDescription& entity, qint64 id, StoredRow* row, bool* found, QString* error);
    // The rows whose to-one `toOne` points at targetId.
    bool fetchMembers(const RelationshipDescription& toOne, qint64 targetId, std::vector<StoredRow>* rows,
                      QString* error);
    bool maxRowId(const EntityDescription& entity, qint64* id, QString* error);
    // Counts without reading rows; the rows of a page in the order of one attribute,
    // ties by row id in the same direction.
    bool countRows(const EntityDescription& entity, qint64* count, QString* error);
    bool fetchPage(const EntityDescription& entity, const AttributeDescription& sortKey, bool ascending,
                   qint64 offset, qint64 limit, std::vector<StoredRow>* rows, QString* error);
    // How many rows point at each target through `toOne` (targets with none left out).
    bool countMembersByTarget(const RelationshipDescription& toOne, QHash<qint64, qint64>* counts, QString* error);
    bool countMembers(const RelationshipDescription& toOne, qint64 targetId, qint64* count, QString* error);

    bool begin(QString* error);
    bool commit(QString* error);
    void rollback();
    bool insertRow(const EntityDescription& entity, const StoredRow& row, QString* error);
    bool updateRow(const EntityDescription& entity, const StoredRow& row, QString* error);
    bool deleteRow(const EntityDescription& entity, qint64 id, QString* error);

private:
    SQLiteStore(const ManagedObjectModel& model, QString path, std::unique_ptr<SqliteConnection> db,
                std::vector<EntityTable> tables);
    bool configure(QString* error);
    bool createPendingSchema(QString* error);
    bool createSchema(QString* error);
    bool readRows(Query& query, const EntityDescription& entity, std::vector<StoredRow>* rows, QString* error);
    void bindRow(Query& query, const EntityDescription& entity, const StoredRow& row, int first);

    const ManagedObjectModel& m_model;
    QString m_path;
    std::unique_ptr<SqliteConnection> m_db;
    std::vector<EntityTable> m_tables;  // by entity index
    bool m_readOnly = false;
    bool m_schemaPending = false;
};

}  // namespace platform::store::detail
