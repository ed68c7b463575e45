// Where rows end up after an update, and the updates that do not fit the counts.
#include <gtest/gtest.h>

#include <functional>

#include "platform/ui/TableUpdateBatch.h"
#include "support/QtPrinters.h"

namespace {

using platform::IndexPath;
using platform::TableRowAnimation;
using platform::TableUpdateBatch;

// The plan's row origins written as "s.r" for a kept row and "new" for an inserted one.
QList<QStringList> origins(const TableUpdateBatch::Plan& plan)
{
    QList<QStringList> sections;
    for (const auto& rows : plan.rowOrigins) {
        QStringList texts;
        for (const std::optional<IndexPath>& origin : rows)
            texts << (origin ? QStringLiteral("%1.%2").arg(origin->section).arg(origin->row) : QStringLiteral("new"));
        sections << texts;
    }
    return sections;
}

constexpr auto top = TableRowAnimation::Top;

// The calls in a case come in an order that must not change the result. Deletes are read against
// the rows before the update, inserts against the finished table.
TEST(TableUpdateBatchTest, DeletesComeFirstAndInsertsTakeTheirFinalPlaces)
{
    const struct {
        const char* name;
        QList<int> before;
        QList<int> after;
        std::function<void(TableUpdateBatch&)> update;
        QList<QStringList> expected;
    } cases[] = {
        {"rows", {4}, {4},
         [](TableUpdateBatch& b) {
             // Given out of order and ahead of the deletes. Of old rows 0 to 3, 0.0 and 0.3 are
             // left; the new rows then take final places 0 and 3, around them.
             b.insertRows({{0, 3}, {0, 0}}, top);
             b.deleteRows({{0, 1}, {0, 2}}, top);
         },
         {{"new", "0.0", "0.3", "new"}}},
        {"sections", {1, 2, 1}, {2, 1, 3},
         [](TableUpdateBatch& b) {
             // Old section 1 goes, and the new section at 0 pushes old 0 and 2 to places 1 and 2.
             // Section 2 in the row inserts is therefore old section 2. The new section needs no
             // row inserts: its two rows come from the count in after.
             b.deleteSections({1}, top);
             b.insertSections({0}, top);
             b.insertRows({{2, 0}, {2, 2}}, top);
         },
         {{"new", "new"}, {"0.0"}, {"new", "2.0", "new"}}},
        {"rows of a deleted section", {2, 1}, {1},
         [](TableUpdateBatch& b) {
             // Deleting a row of a section that goes as well is no problem and does not count
             // twice.
             b.deleteRows({{0, 1}}, top);
             b.deleteSections({0}, top);
         },
         {{"1.0"}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TableUpdateBatch batch;
        c.update(batch);
        const TableUpdateBatch::Plan plan = batch.plan(c.before, c.after);
        EXPECT_EQ(plan.problem, QString());
        EXPECT_EQ(origins(plan), c.expected);
    }
}

TEST(TableUpdateBatchTest, AnUpdateThatDoesNotFitTheCountsSaysWhy)
{
    // Each case starts from one section of three rows. One insert makes four rows, so place 3 is
    // the last that fits and 5 is refused.
    const struct {
        std::function<void(TableUpdateBatch&)> update;
        QList<int> after;
        const char* problem;
    } cases[] = {
        {[](TableUpdateBatch& b) { b.deleteRows({{0, 3}}, top); }, {2}, "row 3 of section 0 to delete does not exist"},
        {[](TableUpdateBatch& b) { b.deleteSections({2}, top); }, {3}, "section 2 to delete does not exist"},
        {[](TableUpdateBatch& b) { b.insertRows({{0, 5}}, top); }, {4}, "row 5 of section 0 cannot be inserted"},
        {[](TableUpdateBatch& b) { b.insertRows({{1, 0}}, top); }, {4}, "row 0 of section 1 to insert lies in no section"},
        {[](TableUpdateBatch& b) { b.insertSections({3}, top); }, {3, 1}, "section 3 cannot be inserted"},
        {[](TableUpdateBatch& b) { b.insertSections({0}, top); }, {3}, "2 sections after the update, the data has 1"},
        {[](TableUpdateBatch& b) { b.insertRows({{0, 0}}, top); }, {5}, "section 0 has 4 rows after the update, the data has 5"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.problem);
        TableUpdateBatch batch;
        c.update(batch);
        EXPECT_EQ(batch.plan({3}, c.after).problem, QString::fromLatin1(c.problem));
    }
}

}  // namespace
