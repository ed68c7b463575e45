// Every attribute type comes back from the file as it was saved, in its own type.
#include <QDateTime>
#include <QTimeZone>
#include <gtest/gtest.h>
#include <limits>
#include <optional>

#include "ShelfStore.h"
#include "platform/core/Log.h"
#include "support/TestDirs.h"

namespace {

using namespace platform::store;
using namespace store_testing;

// Writes boxes through one ShelfStore, closes it, and reads them back through a second one on the
// same file, so the values must come from the database and not from objects still in memory. Each
// BoxValues row is one full set of attributes, and the type of a returned value is checked as well
// as its content where a conversion could hide a difference. The second test keeps one store open
// and hands setValue values it has to refuse, then checks the log, the untouched value and that
// the box can still be saved.
struct BoxValues {
    const char* name;
    QString label;
    QDateTime made;
    float weight;
    qint32 count;
    qint64 serial;
    double ratio;
    bool sealed;
    std::optional<QString> note;
};

QDateTime utc(int year, int month, int day, int h, int m, int s, int ms)
{
    return QDateTime(QDate(year, month, day), QTime(h, m, s, ms), QTimeZone::utc());
}

TEST(AttributeValuesTest, RoundTripThroughTheFile)
{
    // The rows sit at the edges of each type. 1969-12-31 23:59:59.999 UTC is -1 ms from the epoch,
    // so times before 1970 are covered too. The note is text, absent and present but empty in
    // turn, which must stay three different results.
    const BoxValues cases[] = {
        {"ordinary", QStringLiteral("Spring"), utc(2012, 9, 30, 14, 25, 1, 123), 2.35f, 42, 1234567890123LL, 0.1, true,
         QStringLiteral("fragile")},
        {"limits", QString(), utc(1969, 12, 31, 23, 59, 59, 999), std::numeric_limits<float>::max(),
         std::numeric_limits<qint32>::min(), std::numeric_limits<qint64>::max(), 1e-300, false, std::nullopt},
        {"text and negatives", QStringLiteral("Ünïcödé 東京 \"quoted\" 'x'; DROP TABLE Box"),
         utc(2999, 1, 1, 0, 0, 0, 1), -1.5f, std::numeric_limits<qint32>::max(),
         std::numeric_limits<qint64>::min(), -2.25, true, QString(QStringLiteral(""))},
    };
    for (const BoxValues& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir dir;
        const QString path = dir.filePath(QStringLiteral("shelf.sqlite"));
        {
            ShelfStore store(path);
            ManagedObject* box = store.context->insertNewObject(QStringLiteral("Box"));
            box->setValue(QStringLiteral("label"), c.label);
            box->setValue(QStringLiteral("made"), c.made);
            box->setValue(QStringLiteral("weight"), c.weight);
            box->setValue(QStringLiteral("count"), c.count);
            box->setValue(QStringLiteral("serial"), c.serial);
            box->setValue(QStringLiteral("ratio"), c.ratio);
            box->setValue(QStringLiteral("sealed"), c.sealed);
            // An absent note is set as an invalid QVariant, while the empty note of the third row
            // becomes a QVariant that holds a string, so the two stay distinct on the way in.
            box->setValue(QStringLiteral("note"), c.note ? QVariant(*c.note) : QVariant());
            QString error;
            ASSERT_TRUE(store.context->save(&error)) << error.toStdString();
        }
        ShelfStore store(path);
        const QList<ManagedObject*> boxes = store.context->fetch(QStringLiteral("Box"), {QStringLiteral("label")});
        ASSERT_EQ(boxes.size(), 1);
        const ManagedObject* box = boxes.front();
        // QString compares null and empty as equal, so the null label of the "limits" row may come
        // back as either.
        EXPECT_EQ(box->value(QStringLiteral("label")).toString(), c.label);
        // Milliseconds since the epoch are compared, so the time zone the date comes back in does
        // not matter.
        EXPECT_EQ(box->value(QStringLiteral("made")).toDateTime().toMSecsSinceEpoch(), c.made.toMSecsSinceEpoch());
        // toFloat() would also convert a double without complaint, so only the type id shows that
        // the value came back as a float.
        EXPECT_EQ(box->value(QStringLiteral("weight")).typeId(), QMetaType::Float);
        EXPECT_EQ(box->value(QStringLiteral("weight")).toFloat(), c.weight);
        EXPECT_EQ(box->value(QStringLiteral("count")).typeId(), QMetaType::Int);
        EXPECT_EQ(box->value(QStringLiteral("count")).toInt(), c.count);
        EXPECT_EQ(box->value(QStringLiteral("serial")).typeId(), QMetaType::LongLong);
        EXPECT_EQ(box->value(QStringLiteral("serial")).toLongLong(), c.serial);
        EXPECT_EQ(box->value(QStringLiteral("ratio")).toDouble(), c.ratio);
        EXPECT_EQ(box->value(QStringLiteral("sealed")).typeId(), QMetaType::Bool);
        EXPECT_EQ(box->value(QStringLiteral("sealed")).toBool(), c.sealed);
        const QVariant note = box->value(QStringLiteral("note"));
        // For the empty note has_value() is true, so isNull() must be false although the text is
        // empty. For the absent note isNull() must be true.
        EXPECT_EQ(note.isNull(), !c.note.has_value());
        EXPECT_EQ(note.toString(), c.note.value_or(QString()));
    }
}

struct RejectedValue {
    const char* key;
    QVariant value;
    const char* logLine;
};

TEST(AttributeValuesTest, RejectsValuesOfTheWrongTypeAndUnknownKeys)
{
    testing_support::ScratchDir dir;
    ShelfStore store(dir.filePath(QStringLiteral("shelf.sqlite")));
    // The date is set to a real value first, so that a refused "yesterday" has something to
    // overwrite if the check fails.
    ManagedObject* box = insertBox(*store.context, QStringLiteral("kept"), utc(2020, 1, 2, 3, 4, 5, 6));
    const RejectedValue cases[] = {
        {"made", QStringLiteral("yesterday"), "Value rejected: Box.made takes a date"},
        {"weight", QStringLiteral("heavy"), "Value rejected: Box.weight takes a 32-bit float"},
        {"colour", QStringLiteral("red"), "Unknown attribute Box.colour"},
    };
    for (const RejectedValue& c : cases) {
        SCOPED_TRACE(c.key);
        platform::LogCapture log;
        // Also read for the unknown key "colour", where the test asks only that the answer is the
        // same before and after.
        const QVariant before = box->value(QString::fromLatin1(c.key));
        box->setValue(QString::fromLatin1(c.key), c.value);
        EXPECT_TRUE(log.contains(QString::fromLatin1(c.logLine))) << log.lines().join(u'\n').toStdString();
        EXPECT_EQ(box->value(QString::fromLatin1(c.key)), before);
    }
    // A refused value must not leave the box in a state that blocks the save.
    EXPECT_TRUE(store.context->save());
}

}  // namespace
