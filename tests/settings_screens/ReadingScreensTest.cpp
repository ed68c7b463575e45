// The two information screens: their titles, their scrollable content, going back.
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

#include "SettingsScreenFixture.h"
#include "settings/MorvikFaqViewController.h"
#include "settings/MorvikMoreInfoViewController.h"
#include "settings/ScrollContent.h"
#include "support/QtPrinters.h"

namespace {

// What differs between the two screens. The size is a function because it has to be asked of the
// live screen after each resize.
struct ReadingCase {
    const char* row;
    const char* title;
    const char* backButton;
    // The scroll content the screen's content view gives.
    std::function<QSize(MorvikReadingScreen&)> contentSize;
};

class ReadingScreensTest : public settings_test::SettingsScreenFixture,
                           public ::testing::WithParamInterface<ReadingCase> {};

TEST_P(ReadingScreensTest, ShowTheirContentUnderTheirOwnBar)
{
    const ReadingCase& c = GetParam();
    openSettings();
    tap(QString::fromLatin1(c.row));
    settle();
    auto* screen = qobject_cast<MorvikReadingScreen*>(top());
    ASSERT_NE(screen, nullptr);

    EXPECT_EQ(screen->navItem()->text(), QString::fromLatin1(c.title));
    auto* back = screen->view()->findChild<QPushButton*>(QString::fromLatin1(c.backButton));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->text(), QStringLiteral("Back"));
    ASSERT_NE(screen->contentView(), nullptr);
    EXPECT_EQ(screen->contentView()->parentWidget(), ScrollContent::container(screen->scrollView()));
    // The content takes the scroll view's width at every window size; its texts wrap.
    for (const QSize size : {QSize(360, 640), QSize(640, 360), QSize(1280, 800)}) {
        SCOPED_TRACE(size.width());
        window.resize(size);
        settle();
        // Taken from the viewport, not the scroll view, whose own width can include a frame or a
        // scroll bar.
        const int width = screen->scrollView()->viewport()->width();
        // Only the height of contentSize is used; the width expected is the viewport's. The height
        // is asked anew for each size, since texts that wrap differently at 360 and 1280 change
        // it.
        EXPECT_EQ(ScrollContent::size(screen->scrollView()), QSize(width, c.contentSize(*screen).height()));
        EXPECT_EQ(screen->contentView()->width(), width);
    }

    QTest::mouseClick(back, Qt::LeftButton);
    settle();
    EXPECT_EQ(top(), settings);
}

// The screens differ in their bottom margin: a content view 900 high gives 910 of scroll content
// for "otherfaq" and 900 for "otherinfo".
const ReadingCase readingCases[] = {
    {"otherfaq", "Asked Questions", "navBack",
     [](MorvikReadingScreen& screen) {
         return QSize(screen.scrollView()->width(), screen.contentView()->height() + 10);
     }},
    {"otherinfo", "Info and License", "backButton",
     [](MorvikReadingScreen& screen) { return QSize(screen.view()->width(), screen.contentView()->height()); }},
};

// The row key becomes the end of the test's name, so it must be unique and hold only characters
// GoogleTest accepts there: letters, digits and underscores.
std::string readingName(const ::testing::TestParamInfo<ReadingCase>& param)
{
    return param.param.row;
}

INSTANTIATE_TEST_SUITE_P(Screens, ReadingScreensTest, ::testing::ValuesIn(readingCases), readingName);

}  // namespace
