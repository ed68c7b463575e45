#pragma once

#include <QString>
#include <QVariant>
#include <optional>

// How user defaults keep their values in the settings file. Qt's file format turns
// numbers and booleans into bare text, which would read back as strings; every value
// is therefore written as a tagged text ("integer:5", "string:24", "bool:true",
// "real:0.5"), and lists, dictionaries, dates and data as "variant:" followed by
// their serialised form in base 64.
namespace platform::StoredValue {

// The value in the form user defaults hold it: every integer type as qlonglong,
// float as double; strings, booleans, data, dates, lists and dictionaries as they
// are. An invalid QVariant for any other type.
QVariant normalized(const QVariant& value);

// Tagged text of a normalised value.
QString encode(const QVariant& value);
// The value of a tagged text; none when the text is not one.
std::optional<QVariant> decode(const QString& text);

}  // namespace platform::StoredValue
