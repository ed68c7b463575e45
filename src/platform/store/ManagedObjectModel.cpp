/*
 * Builds a model entity by entity and looks its parts up by name. Each entity, attribute and
 * relationship gets its place in its list as its index, and SQLiteStore finds an entity's table by
 * that number, so the order of the add calls matters. Both entities must exist before addOneToMany
 * can join them.
 */
#include "platform/store/ManagedObjectModel.h"

#include "platform/store/ManagedObject.h"

namespace platform::store {

EntityDescription::EntityDescription(QString name, int index) : m_name(std::move(name)), m_index(index) {}

void EntityDescription::addAttribute(const QString& name, AttributeType type, bool optional)
{
    const int index = int(m_attributes.size());
    m_attributes.push_back({name, type, optional, index});
    m_attributeIndex.insert(name, index);
}

std::unique_ptr<ManagedObject> EntityDescription::makeObject(const ManagedObjectIdentity& identity) const
{
    return m_factory ? m_factory(identity) : std::make_unique<ManagedObject>(identity);
}

const AttributeDescription* EntityDescription::attribute(const QString& name) const
{
    // The result points into a vector that may move when it grows, so it holds only until the next
    // addAttribute on this entity.
    const auto it = m_attributeIndex.constFind(name);
    return it == m_attributeIndex.cend() ? nullptr : &m_attributes[size_t(*it)];
}

const RelationshipDescription* EntityDescription::relationship(const QString& name) const
{
    return m_relationshipIndex.value(name, nullptr);
}

RelationshipDescription& EntityDescription::addRelationship(const QString& name, bool toMany, bool ordered,
                                                            DeleteRule rule, const EntityDescription& destination)
{
    auto& list = toMany ? m_toMany : m_toOne;
    // size() is read before push_back adds the element, so the first relationship of each kind
    // gets index 0. The inverse stays null until addOneToMany sets it.
    list.push_back(std::make_unique<RelationshipDescription>(
        RelationshipDescription{name, toMany, ordered, rule, &destination, nullptr, int(list.size())}));
    m_relationshipIndex.insert(name, list.back().get());
    return *list.back();
}

ManagedObjectModel::ManagedObjectModel(QString name, int version) : m_name(std::move(name)), m_version(version) {}

EntityDescription& ManagedObjectModel::addEntity(const QString& name)
{
    m_entities.push_back(std::make_unique<EntityDescription>(name, int(m_entities.size())));
    return *m_entities.back();
}

void ManagedObjectModel::addOneToMany(EntityDescription& owner, const QString& toMany, EntityDescription& member,
                                      const QString& toOne, OneToManyOptions options)
{
    // Relationships are held by unique_ptr, so both references stay valid even when owner and
    // member are the same entity.
    RelationshipDescription& many = owner.addRelationship(toMany, true, options.ordered, options.ownerDeleteRule, member);
    RelationshipDescription& one = member.addRelationship(toOne, false, options.ordered, options.memberDeleteRule, owner);
    many.inverse = &one;
    one.inverse = &many;
}

const EntityDescription* ManagedObjectModel::entity(const QString& name) const
{
    for (const auto& entity : m_entities) {
        if (entity->name() == name)
            return entity.get();
    }
    return nullptr;
}

}  // namespace platform::store
