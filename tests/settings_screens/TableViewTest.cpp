// The shared table: layout, cells only for rows in view and their reuse, taps and
// selection, animated inserts and deletes, header views, scrolling.
#include <gtest/gtest.h>

#include <QApplication>
#include <QGraphicsEffect>
#include <QPointer>
#include <QScrollBar>
#include <QTest>
#include <functional>

#include "TestTable.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "support/QtPrinters.h"

namespace {

using platform::IndexPath;
using platform::TableRowAnimation;
using platform::TableView;
using table_test::shownTexts;
using table_test::TextCell;

QStringList numbered(const QString& prefix, int count)
{
    QStringList rows;
    for (int i = 0; i < count; ++i)
        rows << prefix + QString::number(i);
    return rows;
}

// Tests move animations on through clock, so nothing here waits for real time. It is declared
// before host and so outlives the table, which host owns as its parent.
class TableViewTest : public ::testing::Test {
protected:
    TableViewTest()
    {
        table = new TableView(&host);
        // A scroll bar could take some of the 360 pixels of width that the expected rectangles
        // count on.
        table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // At 44 pixels a row, a height of 440 shows exactly ten rows.
        table->setGeometry(0, 0, 360, 440);
        host.resize(360, 440);
    }

    void show(QList<QStringList> sections)
    {
        // The data is filled in before the table gets its source. Headers and their height have to
        // be set before this call for the same reason.
        data.sections = std::move(sections);
        table->setDataSource(&data);
        table->setDelegate(&data);
        host.show();
    }

    // Where a visible row's cell is, against where the table says the row is.
    void expectCellsInPlace()
    {
        for (const IndexPath& path : table->indexPathsForVisibleRows()) {
            SCOPED_TRACE(QStringLiteral("row %1 of section %2").arg(path.row).arg(path.section).toStdString());
            // rectForRow counts from the top of the content, a cell's geometry from the top of the
            // view. Scrolled by 880, row 20 lies at 880 in the content and at 0 in the view.
            const QRect row = table->rectForRow(path).translated(0, -table->contentOffset().y());
            EXPECT_EQ(table->cellForRow(path)->geometry(), row);
            // An effect still set here would be left over from an animation that should have
            // ended.
            EXPECT_EQ(table->cellForRow(path)->graphicsEffect(), nullptr);
        }
    }

    platform::ManualClock clock;
    QWidget host;
    TableView* table;
    table_test::TextTable data;
};

TEST_F(TableViewTest, LaysOutHeadersRowsAndFootersSectionAfterSection)
{
    data.headers = {new QWidget, new QWidget};
    data.headerHeight = 30;
    table->setSectionFooterHeight(10);
    show({numbered("a", 3), numbered("b", 2)});

    EXPECT_EQ(table->numberOfSections(), 2);
    EXPECT_EQ(table->numberOfRows(1), 2);
    // Section 0 takes 30 + 132 + 10 = 172, so the second header starts there and its first row at
    // 202. Both sections together are 80 + 220 = 300 high.
    EXPECT_EQ(table->rectForHeader(1), QRect(0, 30 + 3 * 44 + 10, 360, 30));
    EXPECT_EQ(table->rectForRow({1, 0}), QRect(0, 202, 360, 44));
    EXPECT_EQ(table->contentSize(), QSize(360, 2 * (30 + 10) + 5 * 44));
    // Section 1 has rows 0 and 1 only; asking for a row past the end gives an empty rectangle.
    EXPECT_TRUE(table->rectForRow({1, 2}).isEmpty());
    expectCellsInPlace();
}

TEST_F(TableViewTest, OnlyRowsInViewHaveCellsAndScrolledOffCellsAreReused)
{
    show({numbered("row ", 50)});
    EXPECT_EQ(shownTexts(*table), numbered("row ", 10));
    EXPECT_EQ(data.madeCells, 10);

    // Twenty rows on, none of the first ten is still in view, so all ten cells are free for rows
    // 20 to 29. That is why no cell is made and each has been reused exactly once.
    table->setContentOffset(QPoint(0, 20 * 44), false);

    EXPECT_EQ(shownTexts(*table), numbered("row ", 30).mid(20));
    EXPECT_EQ(data.madeCells, 10);
    for (platform::TableViewCell* cell : table->visibleCells())
        EXPECT_EQ(static_cast<TextCell*>(cell)->reuses, 1);
    EXPECT_EQ(data.scrolls, 1);
    expectCellsInPlace();
}

TEST_F(TableViewTest, ATapSelectsItsRowAndTellsTheDelegate)
{
    show({numbered("row ", 5)});
    auto tap = [this](const IndexPath& path) {
        QTest::mouseClick(table->cellForRow(path), Qt::LeftButton, {}, QPoint(20, 20));
    };

    tap({0, 2});
    // data.selected is the log of what the delegate was told, while indexPathForSelectedRow is the
    // table's present state. The two part ways once a row is deselected.
    EXPECT_EQ(data.selected, (QList<IndexPath>{{0, 2}}));
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_TRUE(table->cellForRow({0, 2})->isSelected());

    tap({0, 4});  // one selected row at most
    EXPECT_FALSE(table->cellForRow({0, 2})->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 4}));

    table->deselectRow({0, 4}, true);
    EXPECT_FALSE(table->cellForRow({0, 4})->isSelected());
    EXPECT_FALSE(table->indexPathForSelectedRow());

    // A caption row is not selected; it only hears the tap.
    platform::TableViewCell* caption = table->cellForRow({0, 1});
    caption->setSelectable(false);
    int taps = 0;
    QObject::connect(caption, &platform::TableViewCell::tapped, [&taps] { ++taps; });
    tap({0, 1});
    EXPECT_EQ(taps, 1);
    EXPECT_FALSE(caption->isSelected());
    // Rows 2 and 4 are the two entries: neither the deselection nor the tap on the caption added
    // one.
    EXPECT_EQ(data.selected.size(), 2);
}

TEST_F(TableViewTest, UpDownAndReturnChooseAsATapWould)
{
    show({numbered("a", 2), numbered("b", 3)});
    table->cellForRow({1, 0})->setSelectable(false);  // a caption row
    table->setFocus();
    struct Step {
        Qt::Key key;
        std::optional<IndexPath> selectedAfter;
    };
    // With nothing selected, Down starts at the first row. It passes over caption 1.0 on the way
    // from 0.1 to 1.1 and stays on the last row, 1.2, when pressed again; Up passes over the
    // caption too.
    const Step steps[] = {
        {Qt::Key_Down, IndexPath{0, 0}}, {Qt::Key_Down, IndexPath{0, 1}}, {Qt::Key_Down, IndexPath{1, 1}},
        {Qt::Key_Down, IndexPath{1, 2}}, {Qt::Key_Down, IndexPath{1, 2}}, {Qt::Key_Up, IndexPath{1, 1}},
        {Qt::Key_Up, IndexPath{0, 1}},
    };
    for (const Step& step : steps) {
        QTest::keyClick(table, step.key);
        EXPECT_EQ(table->indexPathForSelectedRow(), step.selectedAfter);
    }
    EXPECT_TRUE(data.selected.isEmpty()) << "moving chooses nothing";
    // Return reports the row the keys stopped at, which is the call to the delegate that a tap
    // makes at once.
    QTest::keyClick(table, Qt::Key_Return);
    EXPECT_EQ(data.selected, (QList<IndexPath>{{0, 1}}));
}

TEST_F(TableViewTest, UpAndDownAlsoStopOnHeadersThatTakeTheFocus)
{
    auto* caption = new QWidget;  // takes no focus: passed over
    auto* header = new QWidget;
    header->setFocusPolicy(Qt::StrongFocus);
    data.headers = {caption, header};
    data.headerHeight = 40;
    show({numbered("a", 2), numbered("b", 2)});
    QApplication::setActiveWindow(&host);  // the header's focus needs it
    table->setFocus();
    struct Step {
        Qt::Key key;
        std::optional<IndexPath> selectedAfter;
        bool onHeader;
    };
    // A header that takes the focus is a stop between the sections, and no row is selected while
    // it has it. The first header is passed over, so the first Down lands on row 0.0.
    const Step steps[] = {
        {Qt::Key_Down, IndexPath{0, 0}, false}, {Qt::Key_Down, IndexPath{0, 1}, false},
        {Qt::Key_Down, std::nullopt, true},     {Qt::Key_Down, IndexPath{1, 0}, false},
        {Qt::Key_Up, std::nullopt, true},       {Qt::Key_Up, IndexPath{0, 1}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.key == Qt::Key_Down ? "Down" : "Up");
        // While the header has the focus the key has to go to it, as a real key press would;
        // sending every key to the table would not test the way back to the rows.
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : table, step.key);
        EXPECT_EQ(table->indexPathForSelectedRow(), step.selectedAfter);
        EXPECT_EQ(header->hasFocus(), step.onHeader);
    }
    EXPECT_TRUE(data.selected.isEmpty()) << "moving chooses nothing";
}

TEST_F(TableViewTest, ASelectedRowStaysSelectedWhenItsCellComesBack)
{
    show({numbered("row ", 50)});
    table->selectRow({0, 1}, false, platform::TableScrollPosition::None);
    // Row 1 leaves the view and its cell can serve another row, so the selection has to be kept by
    // the table and put back on whichever cell shows the row later.
    table->setContentOffset(QPoint(0, 30 * 44), false);
    table->setContentOffset(QPoint(0, 0), false);
    EXPECT_TRUE(table->cellForRow({0, 1})->isSelected());
    // A reused cell must not bring its old selected state to another row.
    EXPECT_FALSE(table->cellForRow({0, 0})->isSelected());
}

// update has to describe the step from before to after. movingRow needs a text no other row has,
// must be in view before and after, and must end at another height.
struct UpdateCase {
    const char* name;
    QList<QStringList> before;
    QList<QStringList> after;
    std::function<void(TableView&)> update;
    QString movingRow;  // the text of a row that changes place
};

class TableUpdateTest : public TableViewTest, public ::testing::WithParamInterface<UpdateCase> {};

TEST_P(TableUpdateTest, RowsAndSectionsMoveToTheirNewPlacesOverTheAnimation)
{
    const UpdateCase& c = GetParam();
    show(c.before);
    auto cellShowing = [this](const QString& text) -> platform::TableViewCell* {
        for (platform::TableViewCell* cell : table->visibleCells()) {
            if (static_cast<TextCell*>(cell)->label->text() == text)
                return cell;
        }
        return nullptr;
    };
    // A QPointer turns null if the table deletes the cell, so the comparison at the end cannot
    // match a dead one.
    QPointer<platform::TableViewCell> moving = cellShowing(c.movingRow);
    ASSERT_TRUE(moving);
    const int fromY = moving->y();

    // The new data must be in place before the table hears of the update, since it checks its own
    // count against the data's.
    data.sections = c.after;
    c.update(*table);
    ASSERT_TRUE(table->isAnimatingUpdate());
    clock.advance(TableView::updateDuration / 2);
    const int midY = moving->y();
    clock.advance(TableView::updateDuration / 2);

    EXPECT_FALSE(table->isAnimatingUpdate());
    // shownTexts gives one list over all sections, so the expected sections are joined the same
    // way.
    QStringList expected;
    for (const QStringList& rows : c.after)
        expected << rows;
    EXPECT_EQ(shownTexts(*table), expected);
    EXPECT_EQ(cellShowing(c.movingRow), moving);  // the same cell, moved
    EXPECT_NE(moving->y(), fromY);
    // Halfway, the cell must have left its old place and not yet reached the new one. Where "b"
    // moves down by 44, any distance between 0 and 44 will do, so the easing curve is left open.
    EXPECT_GT(std::abs(midY - fromY), 0);
    EXPECT_LT(std::abs(midY - fromY), std::abs(moving->y() - fromY));
    expectCellsInPlace();
}

// In the combined case, "b" goes from a, b, c, d and "x" takes final place 0, giving x, a, c, d.
// There "c" and "d" end where they began, so "a" is the row to watch.
const UpdateCase updateCases[] = {
    {"InsertAtTop", {{"a", "b", "c"}}, {{"new", "a", "b", "c"}},
     [](TableView& table) { table.insertRows({{0, 0}}, TableRowAnimation::Top); }, "b"},
    {"DeleteOne", {{"a", "b", "c"}}, {{"a", "c"}},
     [](TableView& table) { table.deleteRows({{0, 1}}, TableRowAnimation::Top); }, "c"},
    {"DeleteAndInsertInOneUpdate", {{"a", "b", "c", "d"}}, {{"x", "a", "c", "d"}},
     [](TableView& table) {
         table.beginUpdates();
         table.insertRows({{0, 0}}, TableRowAnimation::Fade);  // after the update
         table.deleteRows({{0, 1}}, TableRowAnimation::Fade);  // before it
         table.endUpdates();
     },
     "a"},
    {"InsertSection", {{"a"}, {"b"}}, {{"new 1", "new 2"}, {"a"}, {"b"}},
     [](TableView& table) { table.insertSections({0}, TableRowAnimation::Top); }, "b"},
    {"DeleteSection", {{"a", "b"}, {"c"}}, {{"c"}},
     [](TableView& table) { table.deleteSections({0}, TableRowAnimation::None); }, "c"},
};

// GoogleTest makes this part of the test's name, so the names must be unique and hold letters and
// digits only, without spaces.
std::string updateName(const ::testing::TestParamInfo<UpdateCase>& param)
{
    return param.param.name;
}

INSTANTIATE_TEST_SUITE_P(Updates, TableUpdateTest, ::testing::ValuesIn(updateCases), updateName);

TEST_F(TableViewTest, ADeletedRowLeavesAndItsCellWaitsForReuse)
{
    show({{"a", "b", "c"}});
    QPointer<platform::TableViewCell> gone = table->cellForRow({0, 1});
    data.sections = {{"a", "c"}};
    table->deleteRows({{0, 1}}, TableRowAnimation::Top);

    clock.advance(TableView::updateDuration / 2);
    ASSERT_TRUE(gone);
    EXPECT_TRUE(gone->isVisible());  // still on its way out
    // The row has already gone from the table's data, so its cell has no index path although it
    // can still be seen.
    EXPECT_EQ(table->indexPathForCell(gone), std::nullopt);
    clock.advance(TableView::updateDuration / 2);

    ASSERT_TRUE(gone);
    EXPECT_FALSE(gone->isVisible());
    // Hidden, not deleted: the next request for a cell of this kind gets this very one.
    EXPECT_EQ(table->dequeueReusableCell(QStringLiteral("TextCell")), gone);
}

TEST_F(TableViewTest, AnUpdateThatDoesNotMatchTheDataIsLoggedAndReplacedByAReload)
{
    // Capturing has to start before the update, or the message would be missed.
    platform::LogCapture logged;
    show({{"a"}});
    data.sections = {{"a", "b", "c"}};
    // One row and one insert make two, but the data has three. The reload shows all three at once,
    // without an animation.
    table->insertRows({{0, 1}}, TableRowAnimation::Top);

    EXPECT_TRUE(logged.contains(QStringLiteral("Table update does not match its data (section 0 has 2 rows after "
                                               "the update, the data has 3); reloading instead")));
    EXPECT_FALSE(table->isAnimatingUpdate());
    EXPECT_EQ(shownTexts(*table), (QStringList{"a", "b", "c"}));
}

TEST_F(TableViewTest, HeaderViewsShowWhileInViewAndStayTheirOwners)
{
    QPointer<QWidget> first = new QWidget;
    QPointer<QWidget> last = new QWidget;
    data.headers = {first, new QWidget, last};
    data.headerHeight = 84;
    show({numbered("a", 5), numbered("b", 5), numbered("c", 5)});
    EXPECT_EQ(table->headerViewForSection(0), first);
    EXPECT_TRUE(first->isVisible());
    EXPECT_EQ(first->geometry(), QRect(0, 0, 360, 84));
    // Two headers of 84 and ten rows of 44 put the third header at 608 or lower, outside the 440
    // in view, and a header out of view is not returned.
    EXPECT_EQ(table->headerViewForSection(2), nullptr);

    // This asks for more than the table can scroll; it stops with the end of the content at the
    // bottom of the view, where the last header still shows.
    table->setContentOffset(QPoint(0, table->contentSize().height()), false);

    // A header scrolled out of view is hidden but must live on, which the QPointer would reveal if
    // it did not.
    ASSERT_TRUE(first);
    EXPECT_FALSE(first.data()->isVisible());
    EXPECT_EQ(table->headerViewForSection(2), last);
    EXPECT_EQ(last->geometry(), table->rectForHeader(2).translated(0, -table->contentOffset().y()));
}

TEST_F(TableViewTest, ScrollingToARowStopsAtTheEndOfTheContent)
{
    show({numbered("row ", 50)});
    const int lastOffset = table->contentSize().height() - table->viewport()->height();
    // Row 49 starts at 2156, past the last possible offset. For Middle, the row's centre at 880 +
    // 22 = 902 goes to the view's centre at 220, giving 682. Row 0 at the bottom would need 44 -
    // 440 = -396, so the offset stays 0.
    const struct {
        IndexPath row;
        platform::TableScrollPosition position;
        int offset;
    } cases[] = {
        {{0, 5}, platform::TableScrollPosition::Top, 5 * 44},
        {{0, 49}, platform::TableScrollPosition::Top, lastOffset},
        {{0, 20}, platform::TableScrollPosition::Middle, 20 * 44 + 22 - 220},
        {{0, 0}, platform::TableScrollPosition::Bottom, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row.row);
        // Each scroll starts where the last one ended, so the cases cover movement both down and
        // up.
        table->scrollToRow(c.row, c.position, true);
        clock.advance(TableView::scrollDuration);
        EXPECT_EQ(table->contentOffset().y(), c.offset);
        expectCellsInPlace();
    }
}

TEST(TableViewCellTest, ChildrenMarkedAsAutoresizingFollowTheRowsWidth)
{
    platform::TableViewCell cell;
    cell.resize(360, 44);
    auto* pinned = new QWidget(&cell);
    pinned->setGeometry(260, 5, 80, 30);  // 20 from the right edge
    pinned->setProperty("autoresizing", QStringLiteral("flexibleLeftMargin"));
    auto* stretched = new QWidget(&cell);
    stretched->setGeometry(10, 0, 340, 43);
    stretched->setProperty("autoresizing", QStringLiteral("flexibleWidth"));
    auto* fixed = new QWidget(&cell);
    fixed->setGeometry(20, 0, 200, 43);
    // Called once the children are placed and marked, while the cell still has the width of 360
    // that their margins refer to.
    cell.awakeFromInterfaceFile();
    // Qt holds back resize events for a hidden widget, so the cell must be shown for the next
    // resize to reach it at once.
    cell.show();

    // The cell grows by 140. The pinned child moves from 260 to 400 and keeps its 20 on the right,
    // the stretched one widens from 340 to 480, and the unmarked one stays.
    cell.resize(500, 44);

    EXPECT_EQ(pinned->geometry(), QRect(400, 5, 80, 30));
    EXPECT_EQ(stretched->geometry(), QRect(10, 0, 480, 43));
    EXPECT_EQ(fixed->geometry(), QRect(20, 0, 200, 43));
}

}  // namespace
