#pragma once

#include <QVariant>
#include <optional>

#include "platform/store/ManagedObjectModel.h"

namespace platform::store::detail {

// The value as the attribute's type holds it; a null QVariant stays null (absent).
// None when the value cannot be converted.
std::optional<QVariant> toAttributeType(AttributeType type, const QVariant& value);

// Orders two values of one attribute type; absent values come first.
int compareAttributeValues(AttributeType type, const QVariant& a, const QVariant& b);

const char* attributeTypeName(AttributeType type);

}  // namespace platform::store::detail
