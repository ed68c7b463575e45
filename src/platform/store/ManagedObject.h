#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <vector>

#include "platform/store/ManagedObjectModel.h"
#include "platform/store/StoredRow.h"

namespace platform::store {

class ManagedObjectContext;

// Who an object is: its entity, the context that owns it and its row in the store.
struct ManagedObjectIdentity {
    const EntityDescription* entity;
    ManagedObjectContext* context;
    qint64 rowId;
};

// One record of the store, owned by its context. Values are read and written by
// attribute name; a null QVariant is an absent value. Relationships are read from
// the store on first use and kept consistent on both sides.
class ManagedObject {
public:
    explicit ManagedObject(const ManagedObjectIdentity& identity);
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    const EntityDescription& entity() const { return *m_identity.entity; }
    ManagedObjectContext* managedObjectContext() const { return m_identity.context; }
    qint64 rowId() const { return m_row.id; }

    bool isDeleted() const { return m_deleted; }  // deleted, saved or not

    // The attribute's value in its type (QString, QDateTime, float, qint32, qint64,
    // double, bool), or a null QVariant when absent.
    QVariant value(const QString& key) const;
    // Converts to the attribute's type; an unknown key or an unconvertible value is
    // logged and changes nothing.
    void setValue(const QString& key, const QVariant& value);

    // To-one relationship: the object pointed at, or null.
    ManagedObject* object(const QString& key) const;
    // Links to target (or unlinks with null) and updates the inverse to-many, where
    // an ordered relationship gets this object at its end.
    void setObject(const QString& key, ManagedObject* target);
    // To-many relationship: its members, in link order when it is ordered.
    QList<ManagedObject*> objects(const QString& key) const;
    // How many members it has; the store counts them without reading them when they
    // are not in memory yet.
    qsizetype count(const QString& key) const;

private:
    friend class ManagedObjectContext;

    struct Members {
        bool loaded = false;
        QList<ManagedObject*> objects;
        qint64 nextPosition = 0;
    };

    const RelationshipDescription* relationshipNamed(const QString& key, bool toMany) const;

    ManagedObjectIdentity m_identity;
    detail::StoredRow m_row;
    mutable std::vector<Members> m_members;  // by to-many index; filled from the store on first use
    bool m_inserted = false;  // not in the store yet
    bool m_deleted = false;
    bool m_updated = false;   // stored values changed since the last save
};

}  // namespace platform::store
