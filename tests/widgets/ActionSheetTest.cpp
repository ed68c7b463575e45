// The action sheet: its buttons in order with Cancel last, one answer, and Escape or a
// press beside the panel as Cancel.
#include <QPushButton>
#include <QTest>

#include "HostedPanels.h"
#include "widgets/MorvikActionSheet.h"

namespace {

using widgets_test::HostedPanels;

class ActionSheetTest : public HostedPanels {
protected:
    // The two options answer 0 and 1, and Cancel takes the next index, 2. Each answer is appended
    // rather than stored over the last, so a second one would show as a longer list.
    MorvikActionSheet* show()
    {
        return MorvikActionSheet::showInView(host.get(), QStringLiteral("Pick"), {QStringLiteral("One"), QStringLiteral("Two")},
                                             QStringLiteral("Cancel"), [this](int index) { answers.append(index); });
    }
    QList<int> answers;
};

TEST_F(ActionSheetTest, AButtonAnswersItsIndexOnce)
{
    MorvikActionSheet* sheet = show();
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->buttons().size(), 3);
    EXPECT_EQ(sheet->buttons().at(2)->text(), QStringLiteral("  Cancel"));
    sheet->buttons().at(1)->click();
    // This click comes after the sheet has already answered and must add nothing to the list.
    sheet->buttons().at(0)->click();
    EXPECT_EQ(answers, QList<int>{1});
    advance(1);
    EXPECT_TRUE(host->findChildren<MorvikActionSheet*>().isEmpty());
}

TEST_F(ActionSheetTest, EscapeAndAPressBesideThePanelAreCancel)
{
    MorvikActionSheet* sheet = show();
    advance(1);
    QTest::keyClick(sheet, Qt::Key_Escape);
    EXPECT_EQ(answers, QList<int>{2});
    advance(1);

    sheet = show();
    advance(1);
    // The point lies in the corner of the modal view, outside the panel, so the press reaches no
    // button.
    QTest::mouseClick(sheet->modalView(), Qt::LeftButton, {}, QPoint(5, 5));
    // The extra parentheses keep the macro from splitting its arguments at the comma inside the
    // braces.
    EXPECT_EQ(answers, (QList<int>{2, 2}));
}

TEST_F(ActionSheetTest, ThePanelFitsTheSmallestWindow)
{
    host->resize(320, 480);
    MorvikActionSheet* sheet = show();
    advance(1);
    EXPECT_TRUE(host->rect().contains(sheet->contentView()->geometry()));
    // At most 300 of the 320 wide host, which leaves 20 for the margins.
    EXPECT_LE(sheet->contentView()->width(), 300);
}

}  // namespace
