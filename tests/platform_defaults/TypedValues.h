/*
 * Holds the sample settings and the strict comparison shared by the tests and the probe program.
 * One process stores the map from samples(), the probe builds the same map again, checks each
 * entry with same() and prints mismatches through describe(). An entry added to the map is
 * therefore stored and checked without further changes.
 */
#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

namespace typed_values {

// Equal in value and in type, at every level of lists and dictionaries.
inline bool same(const QVariant& a, const QVariant& b)
{
    // QVariant's own comparison treats an int 5 and a qlonglong 5 as equal, so the types must be
    // compared first.
    if (a.typeId() != b.typeId())
        return false;
    if (a.typeId() == QMetaType::QVariantList) {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!same(x.at(i), y.at(i)))
                return false;
        return true;
    }
    if (a.typeId() == QMetaType::QVariantMap) {
        const QVariantMap x = a.toMap(), y = b.toMap();
        // QMap returns its keys sorted, so insertion order does not matter. Once the keys match,
        // the lookup below cannot fall back to a default value.
        if (x.keys() != y.keys())
            return false;
        for (auto it = x.cbegin(); it != x.cend(); ++it)
            if (!same(it.value(), y.value(it.key())))
                return false;
        return true;
    }
    return a == b;
}

// Lists and dictionaries have no text form in toString(), so they show as a type name with empty
// parentheses.
inline QString describe(const QVariant& v)
{
    return QStringLiteral("%1(%2)").arg(QString::fromLatin1(v.typeName()), v.toString());
}

// Values of every kind the store keeps, with texts that look like numbers, like the
// store's own tags, or need quoting in the settings file.
inline QVariantMap samples()
{
    // The big integer is -(2^53 + 1), which a double cannot hold: a detour through one would
    // change its last digit. The list pairs the number 1 with the text "1", so lost types show
    // inside containers too.
    return {
        {QStringLiteral("probe.integer"), qlonglong(5)},
        {QStringLiteral("probe.bigInteger"), qlonglong(-9007199254740993LL)},
        {QStringLiteral("probe.numericText"), QStringLiteral("24")},
        {QStringLiteral("probe.true"), true},
        {QStringLiteral("probe.false"), false},
        {QStringLiteral("probe.real"), 0.1},
        {QStringLiteral("probe.emptyText"), QString()},
        {QStringLiteral("probe.awkwardText"), QStringLiteral("Grüße, \"quoted\"; [x] = y\n  second line ")},
        {QStringLiteral("probe.tagLikeText"), QStringLiteral("integer:7")},
        {QStringLiteral("probe.atText"), QStringLiteral("@Variant(x)")},
        {QStringLiteral("probe.data"), QByteArray("\0\1binary", 8)},
        {QStringLiteral("probe.date"), QDateTime(QDate(2024, 2, 29), QTime(13, 14, 15), Qt::UTC)},
        {QStringLiteral("probe.list"), QVariantList{qlonglong(1), QStringLiteral("1"), true}},
        {QStringLiteral("probe.dict"),
         QVariantMap{{QStringLiteral("n"), qlonglong(3)}, {QStringLiteral("s"), QStringLiteral("3")}}},
    };
}

}  // namespace typed_values
