/*
 * Reads a stored variant as an integer, real, boolean or text by looking at its type first.
 * Numbers and booleans convert directly, strings go through the text parsers, and what is left
 * gives the zero reading. The parsers walk the text by index with small helpers that accept an
 * index at the end, so steps such as spaces, sign and digits can be chained without a length check
 * between them. Nothing is kept between calls.
 */
#include "platform/defaults/ValueConversion.h"

#include <QLocale>
#include <cmath>
#include <limits>

namespace platform {
namespace {

qsizetype skipSpaces(const QString& text, qsizetype i)
{
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    return i;
}

bool isDigitAt(const QString& text, qsizetype i)
{
    // Only ASCII digits count, because integerFromText subtracts '0' from the character; digits of
    // other scripts end the number.
    return i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9');
}

qsizetype skipDigits(const QString& text, qsizetype i)
{
    while (isDigitAt(text, i))
        ++i;
    return i;
}

bool isSignAt(const QString& text, qsizetype i)
{
    return i < text.size() && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-'));
}

// Converting an out-of-range real or NaN to an integer is undefined in C++, so those cases are
// answered before the cast.
qint64 clampedInteger(double value)
{
    if (std::isnan(value))
        return 0;
    constexpr double lowest = double(std::numeric_limits<qint64>::min());
    // The largest qint64, 2^63 - 1, has no exact double and rounds up to 2^63, so a value equal to
    // this bound is already out of range.
    constexpr double highest = double(std::numeric_limits<qint64>::max());
    if (value <= lowest)
        return std::numeric_limits<qint64>::min();
    if (value >= highest)
        return std::numeric_limits<qint64>::max();
    // The cast drops the fraction toward zero: 2.9 gives 2 and -2.9 gives -2.
    return qint64(value);
}

}  // namespace

qint64 integerFromText(const QString& text)
{
    qsizetype i = skipSpaces(text, 0);
    const bool negative = i < text.size() && text.at(i) == QLatin1Char('-');
    if (isSignAt(text, i))
        ++i;
    qint64 value = 0;
    for (; isDigitAt(text, i); ++i) {
        const int digit = text.at(i).unicode() - '0';
        // Tested before multiplying, so value never overflows. After 922337203685477580 a digit 7
        // still fits and gives the maximum, while an 8 clamps; for a negative text that clamp is
        // exactly -9223372036854775808.
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
        value = value * 10 + digit;
    }
    return negative ? -value : value;
}

// Measures how far the leading number reaches, then converts just that slice, so trailing text
// such as the unit in "2.5 px" does no harm.
double doubleFromText(const QString& text)
{
    const qsizetype start = skipSpaces(text, 0);
    qsizetype i = start;
    if (isSignAt(text, i))
        ++i;
    const qsizetype integerEnd = skipDigits(text, i);
    qsizetype end = integerEnd;
    bool hasDigits = integerEnd > i;
    if (end < text.size() && text.at(end) == QLatin1Char('.')) {
        const qsizetype fractionEnd = skipDigits(text, end + 1);
        // Digits on either side of the point are enough: "5." and ".5" are numbers, a lone "." is
        // not.
        hasDigits = hasDigits || fractionEnd > end + 1;
        end = fractionEnd;
    }
    if (!hasDigits)
        return 0;
    if (end < text.size() && (text.at(end) == QLatin1Char('e') || text.at(end) == QLatin1Char('E'))) {
        qsizetype exponent = end + 1;
        if (isSignAt(text, exponent))
            ++exponent;
        // The exponent joins the number only when a digit follows it; "2e" and "2e+" read as 2.
        if (isDigitAt(text, exponent))
            end = skipDigits(text, exponent);
    }
    bool ok = false;
    // The C locale keeps the point as decimal separator whatever language the user runs.
    const double value = QLocale::c().toDouble(QStringView(text).mid(start, end - start), &ok);
    return ok ? value : 0;
}

bool boolFromText(const QString& text)
{
    qsizetype i = skipSpaces(text, 0);
    if (isSignAt(text, i))
        ++i;
    while (i < text.size() && text.at(i) == QLatin1Char('0'))
        ++i;
    // A text of zeros alone, or an empty one, ends here: "000" is false, while "007" goes on to
    // the 7.
    if (i >= text.size())
        return false;
    const QChar c = text.at(i);
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T')
        || c == QLatin1Char('t') || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

bool isNumber(const QVariant& value)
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
    case QMetaType::Double:
    case QMetaType::Float:
        return true;
    default:
        return false;
    }
}

qint64 integerValue(const QVariant& value)
{
    // Reals are picked out before the isNumber test, which would match them too, so that they are
    // truncated and clamped.
    if (value.typeId() == QMetaType::Double || value.typeId() == QMetaType::Float)
        return clampedInteger(value.toDouble());
    if (isNumber(value) || value.typeId() == QMetaType::Bool)
        return value.toLongLong();
    if (value.typeId() == QMetaType::QString)
        return integerFromText(value.toString());
    return 0;
}

double doubleValue(const QVariant& value)
{
    if (isNumber(value) || value.typeId() == QMetaType::Bool)
        return value.toDouble();
    if (value.typeId() == QMetaType::QString)
        return doubleFromText(value.toString());
    return 0;
}

bool boolValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Compared as a real, so 0.5 is true; going through an integer would make it 0.
    if (isNumber(value))
        return value.toDouble() != 0;
    if (value.typeId() == QMetaType::QString)
        return boolFromText(value.toString());
    return false;
}

QString stringValue(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
    case QMetaType::Float:
        // Shortest text that reads back as the same double, so 0.1 gives "0.1" and not a long tail
        // of digits.
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return isNumber(value) ? value.toString() : QString();
    }
}

}  // namespace platform
