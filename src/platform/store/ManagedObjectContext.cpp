/*
 * Keeps one in-memory object for each row it has met and writes changes back in one transaction.
 * Rows read from the store pass through materialize, which finds the object in m_registry or makes
 * it, so unsaved values survive later reads. Changes gather in m_inserted, m_updated and m_deleted
 * until save succeeds. Relationships are stored as the member's to-one link; the to-many lists are
 * derived from it, and link and deleteObject keep both in step. m_objects owns the objects and
 * keeps them after a saved delete, so pointers to them last as long as the context.
 */
#include "platform/store/ManagedObjectContext.h"

#include <QDateTime>
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/store/AttributeValue.h"
#include "platform/store/SQLiteStore.h"

namespace platform::store {
namespace {

void readFailed(const QString& reason)
{
    log(QStringLiteral("Store read failed: %1").arg(reason));
}

void fail(QString* error, const QString& reason)
{
    if (error)
        *error = reason;
}

}  // namespace

// Registry and row id counters have one slot per entity, found by entity.index(). A counter of 0
// means that the store has not been asked for its highest id yet.
ManagedObjectContext::ManagedObjectContext(PersistentStoreCoordinator& coordinator)
    : m_coordinator(coordinator),
      m_registry(coordinator.managedObjectModel().entities().size()),
      m_nextRowId(coordinator.managedObjectModel().entities().size(), 0)
{
}

ManagedObjectContext::~ManagedObjectContext() = default;

ManagedObject* ManagedObjectContext::registered(const EntityDescription& entity, qint64 rowId) const
{
    // Gives null for a row that is not in memory and also for id 0, which stands for no link, so
    // callers can look up a link's target without checking it first.
    return m_registry[size_t(entity.index())].value(rowId, nullptr);
}

// The one object of a row: the registered one when there is one (its in-memory
// state wins over the row), else a new one made from the row.
ManagedObject* ManagedObjectContext::materialize(const EntityDescription& entity, detail::StoredRow&& row)
{
    if (ManagedObject* known = registered(entity, row.id))
        return known;
    m_objects.push_back(entity.makeObject({&entity, this, row.id}));
    ManagedObject* object = m_objects.back().get();
    // The new object has only empty values of the right number; the whole row replaces them, links
    // included.
    object->m_row = std::move(row);
    m_registry[size_t(entity.index())].insert(object->rowId(), object);
    return object;
}

// Row ids are handed out when an object is inserted, so links between new objects
// are plain ids and one save may write its rows in any order.
bool ManagedObjectContext::allocateRowId(const EntityDescription& entity, qint64* rowId)
{
    qint64& next = m_nextRowId[size_t(entity.index())];
    // Only the first insert of an entity asks the store: a highest id of 41 makes this one 42 and
    // leaves the counter at 43. Later inserts count on in memory, so unsaved objects get different
    // ids. After a failed read the counter is still 0 and the next insert asks again.
    if (next == 0) {
        qint64 highest = 0;
        QString reason;
        if (!m_coordinator.store()->maxRowId(entity, &highest, &reason)) {
            readFailed(reason);
            return false;
        }
        next = highest + 1;
    }
    *rowId = next++;
    return true;
}

ManagedObject* ManagedObjectContext::insertNewObject(const QString& entityName)
{
    const EntityDescription* entity = m_coordinator.managedObjectModel().entity(entityName);
    if (!entity) {
        log(QStringLiteral("Unknown entity %1").arg(entityName));
        return nullptr;
    }
    // Checked before allocateRowId, which uses the store without looking.
    if (!m_coordinator.store()) {
        log(QStringLiteral("No store to insert %1 into").arg(entityName));
        return nullptr;
    }
    qint64 rowId = 0;
    if (!allocateRowId(*entity, &rowId))
        return nullptr;
    m_objects.push_back(entity->makeObject({entity, this, rowId}));
    ManagedObject* object = m_objects.back().get();
    for (auto& members : object->m_members)
        members.loaded = true;  // nothing stored points at a new object
    object->m_inserted = true;
    m_inserted.push_back(object);
    m_registry[size_t(entity->index())].insert(rowId, object);
    return object;
}

void ManagedObjectContext::markUpdated(ManagedObject& object)
{
    // An inserted object is written whole by the save and a deleted one is not written, so neither
    // belongs in m_updated. The object's own flag keeps it from being listed twice.
    if (object.m_inserted || object.m_deleted || object.m_updated)
        return;
    object.m_updated = true;
    m_updated.push_back(&object);
}

ManagedObject* ManagedObjectContext::target(const ManagedObject& object, const RelationshipDescription& toOne)
{
    const qint64 targetId = object.m_row.links[size_t(toOne.index)].targetId;
    if (targetId == 0)
        return nullptr;
    // Memory comes first, since a target that was inserted but not saved has no row to fetch.
    if (ManagedObject* known = registered(*toOne.destination, targetId))
        return known;
    detail::StoredRow row;
    bool found = false;
    QString reason;
    if (!m_coordinator.store()->fetchRow(*toOne.destination, targetId, &row, &found, &reason)) {
        readFailed(reason);
        return nullptr;
    }
    // The read itself worked, but the link names a row that is not there. It is logged and treated
    // like no target.
    if (!found) {
        readFailed(QStringLiteral("no %1 row %2").arg(toOne.destination->name()).arg(targetId));
        return nullptr;
    }
    return materialize(*toOne.destination, std::move(row));
}

// Fills the owner's member list on first use with the rows whose inverse to-one link names the
// owner. Unsaved new members need no merging here, because link loads a target's list before
// adding to it. A failed read leaves the list unloaded, so the next use tries again.
bool ManagedObjectContext::loadMembers(const ManagedObject& owner, const RelationshipDescription& toMany)
{
    ManagedObject::Members& members = owner.m_members[size_t(toMany.index)];
    if (members.loaded)
        return true;
    std::vector<detail::StoredRow> rows;
    QString reason;
    if (!m_coordinator.store()->fetchMembers(*toMany.inverse, owner.rowId(), &rows, &reason)) {
        readFailed(reason);
        return false;
    }
    const size_t link = size_t(toMany.inverse->index);
    QList<ManagedObject*> objects;
    for (detail::StoredRow& row : rows) {
        ManagedObject* member = materialize(*toMany.destination, std::move(row));
        // A member unlinked or deleted in memory but not saved yet still has its row here.
        if (!member->m_deleted && member->m_row.links[link].targetId == owner.rowId())
            objects.append(member);
    }
    // The store gives ordered members by their position.
    if (toMany.ordered && !objects.isEmpty())
        members.nextPosition = objects.last()->m_row.links[link].position + 1;
    members.objects = objects;
    members.loaded = true;
    return true;
}

// The store does the counting only while the whole context has no unsaved change; one change to an
// unrelated object is enough to load the members instead. A failed read counts as 0.
qsizetype ManagedObjectContext::memberCount(const ManagedObject& owner, const RelationshipDescription& toMany)
{
    const ManagedObject::Members& members = owner.m_members[size_t(toMany.index)];
    // Unsaved links and deletes are known only in memory.
    if (members.loaded || hasChanges())
        return loadMembers(owner, toMany) ? members.objects.size() : 0;
    qint64 count = 0;
    QString reason;
    if (!m_coordinator.store()->countMembers(*toMany.inverse, owner.rowId(), &count, &reason)) {
        readFailed(reason);
        return 0;
    }
    return qsizetype(count);
}

std::optional<QHash<qint64, qsizetype>> ManagedObjectContext::storedMemberCounts(const QString& entityName,
                                                                                 const QString& key)
{
    const EntityDescription* entity = m_coordinator.managedObjectModel().entity(entityName);
    const RelationshipDescription* toMany = entity ? entity->relationship(key) : nullptr;
    // No value tells the caller to count in another way: the names may not fit a to-many
    // relationship, there may be no store, or unsaved changes may make the stored numbers out of
    // date.
    if (!toMany || !toMany->toMany || hasChanges() || !m_coordinator.store())
        return std::nullopt;
    QHash<qint64, qint64> stored;
    QString reason;
    if (!m_coordinator.store()->countMembersByTarget(*toMany->inverse, &stored, &reason)) {
        readFailed(reason);
        return std::nullopt;
    }
    QHash<qint64, qsizetype> counts;
    counts.reserve(stored.size());
    for (auto it = stored.cbegin(); it != stored.cend(); ++it)
        counts.insert(it.key(), qsizetype(it.value()));
    return counts;
}

void ManagedObjectContext::link(ManagedObject& member, const RelationshipDescription& toOne, ManagedObject* target)
{
    // A link may only point to a live object of the destination entity in this same context, since
    // only its row id is stored. A null target passes, as it means unlinking.
    if (member.m_deleted ||
        (target && (&target->entity() != toOne.destination || target->m_identity.context != this || target->m_deleted))) {
        log(QStringLiteral("Cannot link %1.%2 to that object").arg(member.entity().name(), toOne.name));
        return;
    }
    detail::StoredLink& stored = member.m_row.links[size_t(toOne.index)];
    const qint64 targetId = target ? target->rowId() : 0;
    // Linking to the same target again changes nothing, so an ordered member keeps its place.
    if (stored.targetId == targetId)
        return;
    const RelationshipDescription& toMany = *toOne.inverse;
    // The new member goes after every stored one, so the target's members are read first.
    if (target && !loadMembers(*target, toMany))
        return;
    // This needs the old target id, so it comes before the overwrite below. A previous target that
    // is not in memory, or whose list is not loaded, needs no change: loadMembers later leaves out
    // members whose link points elsewhere.
    if (ManagedObject* previous = registered(*toOne.destination, stored.targetId))
        previous->m_members[size_t(toMany.index)].objects.removeOne(&member);
    stored.targetId = targetId;
    stored.position = 0;
    if (target) {
        ManagedObject::Members& members = target->m_members[size_t(toMany.index)];
        members.objects.append(&member);
        // If the last stored position is 4, nextPosition is 5: this member gets 5 and the next one
        // 6. Positions of removed members are not used again while the list is in memory.
        stored.position = members.nextPosition++;
    }
    markUpdated(member);
}

void ManagedObjectContext::deleteObject(ManagedObject* object)
{
    if (!object || object->m_identity.context != this || object->m_deleted)
        return;
    // Set before the relationships are followed, so a cascade that comes back to this object stops
    // at the check above instead of running forever.
    object->m_deleted = true;
    m_deleted.push_back(object);
    const EntityDescription& entity = object->entity();
    for (const auto& toMany : entity.toManyRelationships()) {
        if (!loadMembers(*object, *toMany))
            continue;  // the save then fails on the rows still pointing here
        // A copy, because both deleteObject and link take the member out of the original list
        // while the loop runs.
        const QList<ManagedObject*> members = object->m_members[size_t(toMany->index)].objects;
        for (ManagedObject* member : members) {
            if (toMany->deleteRule == DeleteRule::Cascade)
                deleteObject(member);
            else
                link(*member, *toMany->inverse, nullptr);
        }
    }
    for (const auto& toOne : entity.toOneRelationships()) {
        if (toOne->deleteRule == DeleteRule::Cascade) {
            // The target may have to be read from the store first. Without a link it is null,
            // which deleteObject ignores.
            deleteObject(target(*object, *toOne));
        } else if (ManagedObject* owner = registered(*toOne->destination,
                                                     object->m_row.links[size_t(toOne->index)].targetId)) {
            // Only the other side's list is corrected. The deleted object keeps its own link, as
            // its row goes away with it.
            owner->m_members[size_t(toOne->inverse->index)].objects.removeOne(object);
        }
    }
}

bool ManagedObjectContext::hasChanges() const
{
    return !m_inserted.empty() || !m_updated.empty() || !m_deleted.empty();
}

bool ManagedObjectContext::save(QString* error, WriteCause* cause)
{
    // Set before the first return, so the caller finds a defined cause even when nothing is
    // written.
    if (cause)
        *cause = WriteCause::Unknown;
    if (!hasChanges())
        return true;
    detail::SQLiteStore* store = m_coordinator.store();
    if (!store) {
        fail(error, QStringLiteral("No store to save to"));
        return false;
    }
    QString reason;
    // Carries the first failure through all steps: once it is false, the remaining loops end at
    // once, the commit is skipped and reason still holds that failure's text.
    bool written = store->begin(&reason);
    for (auto it = m_deleted.begin(); written && it != m_deleted.end(); ++it) {
        // An object both inserted and deleted since the last save never had a row, so this loop
        // and the next one both pass over it.
        if (!(*it)->m_inserted)
            written = store->deleteRow((*it)->entity(), (*it)->rowId(), &reason);
    }
    for (auto it = m_inserted.begin(); written && it != m_inserted.end(); ++it) {
        if (!(*it)->m_deleted)
            written = store->insertRow((*it)->entity(), (*it)->m_row, &reason);
    }
    for (auto it = m_updated.begin(); written && it != m_updated.end(); ++it) {
        // An object changed before it was deleted is still listed here, but its row is already
        // gone.
        if (!(*it)->m_deleted)
            written = store->updateRow((*it)->entity(), (*it)->m_row, &reason);
    }
    if (written)
        written = store->commit(&reason);
    if (!written) {
        // Read before the rollback, so that it belongs to the write that failed. The lists and
        // flags stay as they are, and a later save tries the same changes again.
        if (cause)
            *cause = store->lastWriteCause();
        store->rollback();
        fail(error, reason);
        return false;
    }
    // Only after the commit do the deleted objects leave the registry; until then, reads must
    // still find them to know that their rows are deleted.
    for (ManagedObject* object : m_deleted)
        m_registry[size_t(object->entity().index())].remove(object->rowId());
    // These objects have rows now, so their next change goes through m_updated.
    for (ManagedObject* object : m_inserted)
        object->m_inserted = false;
    for (ManagedObject* object : m_updated)
        object->m_updated = false;
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
    return true;
}

QList<ManagedObject*> ManagedObjectContext::fetch(const QString& entityName, const SortDescriptor& sort,
                                                  QString* error)
{
    const EntityDescription* entity = m_coordinator.managedObjectModel().entity(entityName);
    const AttributeDescription* key = entity ? entity->attribute(sort.key) : nullptr;
    if (!key) {
        fail(error, QStringLiteral("No attribute %1.%2 to sort by").arg(entityName, sort.key));
        return {};
    }
    detail::SQLiteStore* store = m_coordinator.store();
    std::vector<detail::StoredRow> rows;
    QString reason;
    if (!store || !store->fetchRows(*entity, &rows, &reason)) {
        fail(error, store ? reason : QStringLiteral("No store to fetch from"));
        return {};
    }
    QList<ManagedObject*> objects;
    for (detail::StoredRow& row : rows) {
        ManagedObject* object = materialize(*entity, std::move(row));
        // The row of an object deleted but not yet saved is still in the store.
        if (!object->m_deleted)
            objects.append(object);
    }
    // Inserted objects have no row yet, so they cannot be among those read above and none appears
    // twice.
    for (ManagedObject* object : m_inserted) {
        if (&object->entity() == entity && !object->m_deleted)
            objects.append(object);
    }
    // Dates compare as their milliseconds, worked out once per row rather than per
    // comparison: converting a date costs more than the whole comparison.
    const size_t column = size_t(key->index);
    const bool byDate = key->type == AttributeType::Date;
    // The date keys become integers below, so they must also be compared as integers.
    const AttributeType keyType = byDate ? AttributeType::Int64 : key->type;
    struct Keyed {
        ManagedObject* object;
        QVariant key;
    };
    std::vector<Keyed> keyed;
    keyed.reserve(size_t(objects.size()));
    for (ManagedObject* object : objects) {
        const QVariant& value = object->m_row.values[column];
        // An absent date stays null instead of becoming a number, so it still sorts before all
        // present ones when ascending.
        keyed.push_back({object, byDate && !value.isNull() ? QVariant(value.toDateTime().toMSecsSinceEpoch()) : value});
    }
    std::sort(keyed.begin(), keyed.end(), [&](const Keyed& a, const Keyed& b) {
        int order = detail::compareAttributeValues(keyType, a.key, b.key);
        // Equal keys are ordered by row id, which is unique within the entity, so repeated fetches
        // agree. The direction applies here too: ids 3 and 7 with the same key come as 3, 7
        // ascending and 7, 3 descending.
        if (order == 0)
            order = a.object->rowId() < b.object->rowId() ? -1 : (a.object->rowId() > b.object->rowId() ? 1 : 0);
        return sort.ascending ? order < 0 : order > 0;
    });
    for (qsizetype i = 0; i < objects.size(); ++i)
        objects[i] = keyed[size_t(i)].object;
    return objects;
}

QList<ManagedObject*> ManagedObjectContext::fetch(const QString& entityName, const SortDescriptor& sort,
                                                  qsizetype offset, qsizetype limit, QString* error)
{
    const EntityDescription* entity = m_coordinator.managedObjectModel().entity(entityName);
    const AttributeDescription* key = entity ? entity->attribute(sort.key) : nullptr;
    detail::SQLiteStore* store = m_coordinator.store();
    // The store can only page what it holds, so with unsaved changes everything is fetched and
    // sorted in memory and then cut: offset 20 and limit 10 give entries 20 to 29, and negative
    // numbers count as 0. An unknown key or a missing store also goes this way, and the full fetch
    // reports the error.
    if (!key || !store || hasChanges() || offset < 0 || limit < 0)
        return fetch(entityName, sort, error).mid(std::max<qsizetype>(offset, 0), std::max<qsizetype>(limit, 0));
    std::vector<detail::StoredRow> rows;
    QString reason;
    if (!store->fetchPage(*entity, *key, sort.ascending, offset, limit, &rows, &reason)) {
        fail(error, reason);
        return {};
    }
    QList<ManagedObject*> objects;
    objects.reserve(qsizetype(rows.size()));
    // There is no check for deleted objects, because hasChanges() was false and so no delete is
    // waiting to be saved.
    for (detail::StoredRow& row : rows)
        objects.append(materialize(*entity, std::move(row)));
    return objects;
}

qsizetype ManagedObjectContext::count(const QString& entityName, QString* error)
{
    const EntityDescription* entity = m_coordinator.managedObjectModel().entity(entityName);
    detail::SQLiteStore* store = m_coordinator.store();
    if (!entity || !store) {
        fail(error, entity ? QStringLiteral("No store to count in") : QStringLiteral("Unknown entity %1").arg(entityName));
        // Failure is -1, so that 0 can mean an entity without rows.
        return -1;
    }
    // Unsaved inserts and deletes are not in the store's count, so the objects are fetched and
    // counted. The first attribute serves only because fetch needs a sort key.
    if (hasChanges() && !entity->attributes().empty()) {
        QString reason;
        const QList<ManagedObject*> all = fetch(entityName, {entity->attributes().front().name, true}, &reason);
        // An empty list could mean no objects or a failed fetch; the reason tells them apart.
        if (!reason.isEmpty()) {
            fail(error, reason);
            return -1;
        }
        return all.size();
    }
    qint64 rows = 0;
    QString reason;
    if (!store->countRows(*entity, &rows, &reason)) {
        fail(error, reason);
        return -1;
    }
    return qsizetype(rows);
}

}  // namespace platform::store
