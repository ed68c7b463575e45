#pragma once

#include <QString>
#include <QVariant>

namespace platform {

// Reads of a stored value as another type, the way the settings readers expect:
// a number read from a string takes the text's leading number, a value that has
// no reading as the wanted type gives 0, false or the empty text.

// Leading decimal integer of a text (spaces and a sign allowed before it);
// 0 without digits, clamped to the 64-bit range.
qint64 integerFromText(const QString& text);
// Leading decimal number of a text ("2.5e3", "-.5"); 0 without one.
double doubleFromText(const QString& text);
// True when the text, after spaces, a sign and leading zeros, starts with
// Y, y, T, t or a digit 1 to 9 ("YES", "true", "1", "007").
bool boolFromText(const QString& text);

qint64 integerValue(const QVariant& value);
double doubleValue(const QVariant& value);
bool boolValue(const QVariant& value);
// Strings as they are, numbers as their decimal text (a boolean as "1" or "0").
QString stringValue(const QVariant& value);

// Whether the value is a number (an integer or a real; booleans are not).
bool isNumber(const QVariant& value);

}  // namespace platform
