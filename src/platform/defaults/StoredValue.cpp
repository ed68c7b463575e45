/*
 * Turns values into tagged text and back without losing their type. A value first passes
 * normalized(), which reduces it to a few types; encode() writes scalars in readable form and
 * everything else as a base 64 data stream, and decode() picks the reader by the tag. Text that
 * decode() cannot read in full gives no value rather than a guess.
 */
#include "platform/defaults/StoredValue.h"

#include <QDataStream>
#include <QDateTime>
#include <QIODevice>
#include <QLocale>

namespace platform::StoredValue {
namespace {

const QLatin1String integerTag("integer:");
const QLatin1String realTag("real:");
const QLatin1String boolTag("bool:");
const QLatin1String stringTag("string:");
const QLatin1String variantTag("variant:");

// Fixed so that files written by one Qt version read the same under a later one.
constexpr QDataStream::Version streamVersion = QDataStream::Qt_6_0;

// The types that take the "variant:" form; used both to accept values and to check what comes back
// from a file.
bool isCompound(int typeId)
{
    return typeId == QMetaType::QByteArray || typeId == QMetaType::QDateTime
        || typeId == QMetaType::QVariantList || typeId == QMetaType::QVariantMap;
}

QString serialised(const QVariant& value)
{
    QByteArray bytes;
    QDataStream stream(&bytes, QIODevice::WriteOnly);
    stream.setVersion(streamVersion);
    stream << value;
    return QString::fromLatin1(bytes.toBase64());
}

std::optional<QVariant> deserialised(QStringView base64)
{
    const auto decoded = QByteArray::fromBase64Encoding(base64.toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;
    QDataStream stream(*decoded);
    stream.setVersion(streamVersion);
    QVariant value;
    stream >> value;
    // Trailing bytes are refused, and so is a stream holding, say, a plain int, since scalars have
    // tags of their own.
    if (stream.status() != QDataStream::Ok || !stream.atEnd() || !isCompound(value.typeId()))
        return std::nullopt;
    return value;
}

}  // namespace

QVariant normalized(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return QVariant(value.toLongLong());
    case QMetaType::Float:
    case QMetaType::Double:
        return QVariant(value.toDouble());
    case QMetaType::Bool:
    case QMetaType::QString:
        return value;
    default:
        return isCompound(value.typeId()) ? value : QVariant();
    }
}

// The value must be normalised: a plain int would fall to the default branch and be written as a
// "variant:" text that decode() refuses.
QString encode(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::LongLong:
        return integerTag + QString::number(value.toLongLong());
    case QMetaType::Double:
        // Uses the fewest digits that read back as the same double, so 0.1 is stored as
        // "real:0.1".
        return realTag + QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QMetaType::Bool:
        return boolTag + (value.toBool() ? QLatin1String("true") : QLatin1String("false"));
    case QMetaType::QString:
        return stringTag + value.toString();
    default:
        return variantTag + serialised(value);
    }
}

std::optional<QVariant> decode(const QString& text)
{
    bool ok = false;
    // Only the first tag is cut off, so the string "integer:5", stored as "string:integer:5",
    // comes back as a string.
    if (text.startsWith(stringTag))
        return QVariant(text.mid(stringTag.size()));
    if (text.startsWith(integerTag)) {
        const qlonglong integer = QStringView(text).mid(integerTag.size()).toLongLong(&ok);
        return ok ? std::optional<QVariant>(QVariant(integer)) : std::nullopt;
    }
    if (text.startsWith(realTag)) {
        const double real = QLocale::c().toDouble(QStringView(text).mid(realTag.size()), &ok);
        return ok ? std::optional<QVariant>(QVariant(real)) : std::nullopt;
    }
    // Booleans must match in full; "bool:yes" reaches the end and gives no value.
    if (text == boolTag + QLatin1String("true"))
        return QVariant(true);
    if (text == boolTag + QLatin1String("false"))
        return QVariant(false);
    if (text.startsWith(variantTag))
        return deserialised(QStringView(text).mid(variantTag.size()));
    return std::nullopt;
}

}  // namespace platform::StoredValue
