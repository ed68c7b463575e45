/*
 * Gives access to one record's values and relationships by name. The name is first looked up in
 * the entity description; an unknown one is logged and gives an empty result or no change.
 * Attribute values live in the row held here, while relationship calls go on to the owning
 * context, which reads the store and fills m_members. A changed value is reported through
 * markUpdated, so that the next save writes the row.
 */
#include "platform/store/ManagedObject.h"

#include "platform/core/Log.h"
#include "platform/store/AttributeValue.h"
#include "platform/store/ManagedObjectContext.h"

namespace platform::store {

ManagedObject::ManagedObject(const ManagedObjectIdentity& identity)
    : m_identity(identity), m_members(identity.entity->toManyRelationships().size())
{
    m_row.id = identity.rowId;
    // Values and links are reached by the description's index without a range check, so both lists
    // get their full size here.
    m_row.values.resize(identity.entity->attributes().size());
    m_row.links.resize(identity.entity->toOneRelationships().size());
}

ManagedObject::~ManagedObject() = default;

QVariant ManagedObject::value(const QString& key) const
{
    const AttributeDescription* attribute = entity().attribute(key);
    if (!attribute) {
        log(QStringLiteral("Unknown attribute %1.%2").arg(entity().name(), key));
        return {};
    }
    return m_row.values[size_t(attribute->index)];
}

void ManagedObject::setValue(const QString& key, const QVariant& value)
{
    const AttributeDescription* attribute = entity().attribute(key);
    if (!attribute) {
        log(QStringLiteral("Unknown attribute %1.%2").arg(entity().name(), key));
        return;
    }
    const std::optional<QVariant> converted = detail::toAttributeType(attribute->type, value);
    if (!converted) {
        log(QStringLiteral("Value rejected: %1.%2 takes %3")
                .arg(entity().name(), key, QString::fromLatin1(detail::attributeTypeName(attribute->type))));
        return;
    }
    QVariant& stored = m_row.values[size_t(attribute->index)];
    // Setting an equal value is no change: the object stays unmarked and causes no write.
    if (stored == *converted)
        return;
    stored = *converted;
    m_identity.context->markUpdated(*this);
}

const RelationshipDescription* ManagedObject::relationshipNamed(const QString& key, bool toMany) const
{
    const RelationshipDescription* relationship = entity().relationship(key);
    // The kind must match as well, because to-one and to-many relationships index different lists,
    // m_row.links and m_members.
    if (!relationship || relationship->toMany != toMany) {
        log(QStringLiteral("Unknown %1 relationship %2.%3")
                .arg(toMany ? QStringLiteral("to-many") : QStringLiteral("to-one"), entity().name(), key));
        return nullptr;
    }
    return relationship;
}

ManagedObject* ManagedObject::object(const QString& key) const
{
    const RelationshipDescription* toOne = relationshipNamed(key, false);
    return toOne ? m_identity.context->target(*this, *toOne) : nullptr;
}

void ManagedObject::setObject(const QString& key, ManagedObject* target)
{
    if (const RelationshipDescription* toOne = relationshipNamed(key, false))
        m_identity.context->link(*this, *toOne, target);
}

QList<ManagedObject*> ManagedObject::objects(const QString& key) const
{
    const RelationshipDescription* toMany = relationshipNamed(key, true);
    // The list means something only once it is loaded; a failed read gives an empty list, just
    // like a relationship without members.
    if (!toMany || !m_identity.context->loadMembers(*this, *toMany))
        return {};
    // The caller gets its own copy, so it can go through the members while links change.
    return m_members[size_t(toMany->index)].objects;
}

qsizetype ManagedObject::count(const QString& key) const
{
    const RelationshipDescription* toMany = relationshipNamed(key, true);
    return toMany ? m_identity.context->memberCount(*this, *toMany) : 0;
}

}  // namespace platform::store
