/*
 * Measures the list's controls at two window sizes in one long walk: the cell labels, then the row
 * menu, the sort sheet and the star panel. Each step waits for its animation to end before it
 * measures. The menu opened on the first row stays open under the sort sheet, and the star panel
 * is then started from it, so the steps cannot be reordered freely.
 */
#include <QLabel>

#include "OnlineListFixture.h"
#include "online/MorvikWidgetOnlineRating.h"
#include "widgets/MorvikActionSheet.h"

namespace {

// Every control of the list, its row menu, sort sheet and star panel stays inside the
// window at the smallest window size, in either shape.
class OnlineLayoutTest : public OnlineListFixture, public ::testing::WithParamInterface<QSize> {
protected:
    void expectInside(QWidget* widget, const char* what)
    {
        // mapTo() needs the widget to be a descendant of the gallery view. In a 320 wide window, a
        // widget at x 300 with width 30 would reach past the edge and fail.
        const QRect inWindow(widget->mapTo(gallery.view(), QPoint(0, 0)), widget->size());
        EXPECT_TRUE(gallery.view()->rect().contains(inWindow))
            << what << " " << widget->objectName().toStdString() << " at " << inWindow.x() << "," << inWindow.y()
            << " " << inWindow.width() << "x" << inWindow.height();
    }
};

TEST_P(OnlineLayoutTest, EveryControlStaysInTheWindow)
{
    gallery.view()->resize(GetParam());
    // Replaces the fixed geometry from the fixture's constructor, which is wider than the smaller
    // window.
    list->view()->setGeometry(gallery.view()->rect());
    showFirstList();
    for (QLabel* label : cell(0)->findChildren<QLabel*>())
        expectInside(label, "cell label");

    touchRow(0);
    // The menu slides in from beyond the left edge, so measured any earlier it would lie outside
    // the window.
    settle();
    MorvikGalleryOnlineMenu* menu = MorvikGalleryOnlineController::openMenu();
    ASSERT_TRUE(menu);
    for (int tag = MorvikGalleryOnlineMenu::WatchVideo; tag <= MorvikGalleryOnlineMenu::MoreFromUser; ++tag)
        expectInside(menu->item(tag), "menu item");

    list->openSortActionSheet();
    settle();
    for (QPushButton* button : list->view()->findChild<MorvikActionSheet*>()->buttons())
        expectInside(button, "sort button");
    // Index 3 is the sheet's cancel button, so no new list is fetched and the open menu keeps its
    // row.
    list->view()->findChild<MorvikActionSheet*>()->dismissWithClickedButtonIndex(3);

    menu->doWhatItDoes(MorvikGalleryOnlineMenu::RateProject);
    settle();
    const QList<MorvikWidgetOnlineRating*> panels = shownPanels<MorvikWidgetOnlineRating>();
    ASSERT_EQ(panels.size(), 1);
    expectInside(panels.at(0)->contentView(), "rating panel");
}

INSTANTIATE_TEST_SUITE_P(Smallest, OnlineLayoutTest, ::testing::Values(QSize(320, 480), QSize(480, 320)));

}  // namespace
