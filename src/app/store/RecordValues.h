#pragma once

#include <QList>
#include <QString>
#include <QVariant>
#include <optional>

#include "platform/store/ManagedObject.h"

// Conversions shared by the typed records.
namespace RecordValues {

// The model makes every object of an entity as that entity's record class.
template <typename Record>
QList<Record*> as(const QList<platform::store::ManagedObject*>& objects)
{
    QList<Record*> records;
    records.reserve(objects.size());
    for (platform::store::ManagedObject* object : objects)
        records.append(static_cast<Record*>(object));
    return records;
}

inline std::optional<QString> optionalString(const QVariant& value)
{
    return value.isNull() ? std::nullopt : std::optional<QString>(value.toString());
}

inline QVariant fromOptional(const std::optional<QString>& value)
{
    return value ? QVariant(*value) : QVariant();
}

}  // namespace RecordValues
