/*
 * Converts, orders and names attribute values by their type. Conversion comes first: what
 * toAttributeType lets through is null or holds the type's own form, and the comparison reads it
 * back in that form. Three switches here go by AttributeType, so a new type needs a case in each.
 */
#include "platform/store/AttributeValue.h"

#include <QDateTime>

namespace platform::store::detail {
namespace {

QMetaType metaTypeOf(AttributeType type)
{
    switch (type) {
    case AttributeType::String: return QMetaType::fromType<QString>();
    case AttributeType::Date: return QMetaType::fromType<QDateTime>();
    case AttributeType::Float: return QMetaType::fromType<float>();
    case AttributeType::Int32: return QMetaType::fromType<qint32>();
    case AttributeType::Int64: return QMetaType::fromType<qint64>();
    case AttributeType::Double: return QMetaType::fromType<double>();
    case AttributeType::Bool: return QMetaType::fromType<bool>();
    }
    return {};
}

template <typename T>
int threeWay(const T& a, const T& b)
{
    return a < b ? -1 : (b < a ? 1 : 0);
}

}  // namespace

std::optional<QVariant> toAttributeType(AttributeType type, const QVariant& value)
{
    // Absent is a valid result and differs from nullopt, which means that the value is rejected.
    if (value.isNull())
        return QVariant();
    QVariant converted = value;
    if (!converted.convert(metaTypeOf(type)))
        return std::nullopt;
    // A variant that already holds a QDateTime passes convert even when the date is invalid, so
    // that is checked here.
    if (type == AttributeType::Date && !converted.toDateTime().isValid())
        return std::nullopt;
    return converted;
}

int compareAttributeValues(AttributeType type, const QVariant& a, const QVariant& b)
{
    // Compares presence first: absent against present is threeWay(false, true) = -1, and two
    // absent values are equal.
    if (a.isNull() || b.isNull())
        return threeWay(!a.isNull(), !b.isNull());
    switch (type) {
    // Compares by character code, so "Zebra" comes before "apple". The result is not limited to
    // -1, 0 and 1; test only its sign.
    case AttributeType::String: return QString::compare(a.toString(), b.toString());
    case AttributeType::Date: return threeWay(a.toDateTime().toMSecsSinceEpoch(), b.toDateTime().toMSecsSinceEpoch());
    case AttributeType::Float: return threeWay(a.toFloat(), b.toFloat());
    case AttributeType::Int32:
    case AttributeType::Int64: return threeWay(a.toLongLong(), b.toLongLong());
    case AttributeType::Double: return threeWay(a.toDouble(), b.toDouble());
    case AttributeType::Bool: return threeWay(a.toBool(), b.toBool());
    }
    return 0;
}

const char* attributeTypeName(AttributeType type)
{
    switch (type) {
    case AttributeType::String: return "a string";
    case AttributeType::Date: return "a date";
    case AttributeType::Float: return "a 32-bit float";
    case AttributeType::Int32: return "a 32-bit integer";
    case AttributeType::Int64: return "a 64-bit integer";
    case AttributeType::Double: return "a double";
    case AttributeType::Bool: return "a boolean";
    }
    return "a value";
}

}  // namespace platform::store::detail
