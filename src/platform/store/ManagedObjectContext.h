#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/WriteCause.h"
#include "platform/store/ManagedObject.h"
#include "platform/store/PersistentStoreCoordinator.h"
#include "platform/store/StoredRow.h"

namespace platform::store {

struct SortDescriptor {
    QString key;  // an attribute of the fetched entity
    bool ascending = true;
};

// The objects of one store as the app works with them, on the main thread only.
// A row is represented by one object for the context's whole life (the same row
// always gives the same pointer); objects stay valid, deleted ones included, until
// the context goes. Changes stay in memory until save writes them all at once.
class ManagedObjectContext {
public:
    explicit ManagedObjectContext(PersistentStoreCoordinator& coordinator);
    ~ManagedObjectContext();
    ManagedObjectContext(const ManagedObjectContext&) = delete;
    ManagedObjectContext& operator=(const ManagedObjectContext&) = delete;

    PersistentStoreCoordinator& persistentStoreCoordinator() const { return m_coordinator; }

    // A new object, written by the next save. Null (and logged) for an unknown entity
    // or when the coordinator has no store.
    ManagedObject* insertNewObject(const QString& entityName);
    // Deletes the object at the next save and applies the delete rules of its
    // relationships now: cascaded objects are deleted too, nullified ones unlinked.
    void deleteObject(ManagedObject* object);

    bool hasChanges() const;
    // Writes every pending change in one transaction. On failure nothing is written,
    // error says why (and `cause`, when the disk is full or refuses writes), and the
    // changes stay pending for the next save.
    bool save(QString* error = nullptr, WriteCause* cause = nullptr);

    // Every object of the entity, unsaved inserts included and deleted ones left out,
    // sorted by one attribute (ties by insertion order, in the same direction).
    QList<ManagedObject*> fetch(const QString& entityName, const SortDescriptor& sort, QString* error = nullptr);
    // The objects [offset, offset + limit) of that fetch, and how many it has. The store
    // reads only those rows, unless the context holds unsaved changes: then they come
    // from a whole fetch, so that they agree with it. -1 when the count fails.
    QList<ManagedObject*> fetch(const QString& entityName, const SortDescriptor& sort, qsizetype offset,
                                qsizetype limit, QString* error = nullptr);
    qsizetype count(const QString& entityName, QString* error = nullptr);
    // How many members the to-many `key` of each object of the entity has, by row id
    // (objects with none left out), counted by the store in one pass; none while the
    // context holds unsaved changes, which the store does not know of.
    std::optional<QHash<qint64, qsizetype>> storedMemberCounts(const QString& entityName, const QString& key);

private:
    friend class ManagedObject;

    void markUpdated(ManagedObject& object);
    ManagedObject* target(const ManagedObject& object, const RelationshipDescription& toOne);
    bool loadMembers(const ManagedObject& owner, const RelationshipDescription& toMany);
    qsizetype memberCount(const ManagedObject& owner, const RelationshipDescription& toMany);
    void link(ManagedObject& member, const RelationshipDescription& toOne, ManagedObject* target);

    ManagedObject* registered(const EntityDescription& entity, qint64 rowId) const;
    ManagedObject* materialize(const EntityDescription& entity, detail::StoredRow&& row);
    bool allocateRowId(const EntityDescription& entity, qint64* rowId);

    PersistentStoreCoordinator& m_coordinator;
    std::vector<std::unique_ptr<ManagedObject>> m_objects;
    std::vector<QHash<qint64, ManagedObject*>> m_registry;  // by entity index
    std::vector<qint64> m_nextRowId;                       // by entity index; 0 until read
    std::vector<ManagedObject*> m_inserted;
    std::vector<ManagedObject*> m_updated;
    std::vector<ManagedObject*> m_deleted;
};

}  // namespace platform::store
