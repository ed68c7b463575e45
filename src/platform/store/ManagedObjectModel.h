#pragma once

#include <QHash>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

namespace platform::store {

class ManagedObject;
struct ManagedObjectIdentity;

enum class AttributeType { String, Date, Float, Int32, Int64, Double, Bool };

// What deleting an object does to the objects one of its relationships points at:
// Nullify unlinks them, Cascade deletes them too.
enum class DeleteRule { Nullify, Cascade };

class EntityDescription;

struct AttributeDescription {
    QString name;
    AttributeType type;
    bool optional;
    int index;  // position among the entity's attributes
};

// One side of a one-to-many pair. The to-many side of an ordered pair keeps its
// members in the order they were linked.
struct RelationshipDescription {
    QString name;
    bool toMany;
    bool ordered;  // set on both sides of an ordered pair
    DeleteRule deleteRule;
    const EntityDescription* destination;
    const RelationshipDescription* inverse;
    int index;  // position among the entity's to-one or to-many relationships
};

class EntityDescription {
public:
    using ObjectFactory = std::function<std::unique_ptr<ManagedObject>(const ManagedObjectIdentity&)>;

    EntityDescription(QString name, int index);
    EntityDescription(const EntityDescription&) = delete;
    EntityDescription& operator=(const EntityDescription&) = delete;

    const QString& name() const { return m_name; }
    int index() const { return m_index; }

    void addAttribute(const QString& name, AttributeType type, bool optional = false);

    // Objects of this entity are made as T, a ManagedObject subclass with a
    // constructor taking the identity.
    template <typename T>
    void setObjectClass()
    {
        m_factory = [](const ManagedObjectIdentity& identity) { return std::make_unique<T>(identity); };
    }
    std::unique_ptr<ManagedObject> makeObject(const ManagedObjectIdentity& identity) const;

    const std::vector<AttributeDescription>& attributes() const { return m_attributes; }
    const std::vector<std::unique_ptr<RelationshipDescription>>& toOneRelationships() const { return m_toOne; }
    const std::vector<std::unique_ptr<RelationshipDescription>>& toManyRelationships() const { return m_toMany; }

    const AttributeDescription* attribute(const QString& name) const;
    const RelationshipDescription* relationship(const QString& name) const;

private:
    friend class ManagedObjectModel;
    RelationshipDescription& addRelationship(const QString& name, bool toMany, bool ordered, DeleteRule rule,
                                             const EntityDescription& destination);

    QString m_name;
    int m_index;
    std::vector<AttributeDescription> m_attributes;
    std::vector<std::unique_ptr<RelationshipDescription>> m_toOne;
    std::vector<std::unique_ptr<RelationshipDescription>> m_toMany;
    QHash<QString, int> m_attributeIndex;
    QHash<QString, const RelationshipDescription*> m_relationshipIndex;
    ObjectFactory m_factory;
};

struct OneToManyOptions {
    bool ordered = false;
    DeleteRule ownerDeleteRule = DeleteRule::Nullify;   // deleting the owner: its members
    DeleteRule memberDeleteRule = DeleteRule::Nullify;  // deleting a member: its owner
};

// The entities of a store and their relationships. Names are used as SQL
// identifiers, so they are plain words; the version is the store's schema version.
class ManagedObjectModel {
public:
    ManagedObjectModel(QString name, int version);
    ManagedObjectModel(const ManagedObjectModel&) = delete;
    ManagedObjectModel& operator=(const ManagedObjectModel&) = delete;

    const QString& name() const { return m_name; }
    int version() const { return m_version; }

    EntityDescription& addEntity(const QString& name);
    // A to-many `toMany` on owner whose inverse is the to-one `toOne` on member.
    void addOneToMany(EntityDescription& owner, const QString& toMany, EntityDescription& member,
                      const QString& toOne, OneToManyOptions options = {});

    const std::vector<std::unique_ptr<EntityDescription>>& entities() const { return m_entities; }
    const EntityDescription* entity(const QString& name) const;

private:
    QString m_name;
    int m_version;
    std::vector<std::unique_ptr<EntityDescription>> m_entities;
};

}  // namespace platform::store
