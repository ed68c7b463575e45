// The online gallery's interface files: the outlets the code uses, with their classes,
// tags and states, and the star images.
#include <QImage>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>
#include <memory>

#include "online/MorvikGalleryOnlineCell.h"
#include "online/MorvikGalleryOnlineInterface.h"
#include "online/MorvikGalleryOnlineMenu.h"
#include "online/MorvikWidgetOnlineRating.h"
#include "platform/core/Log.h"
#include "platform/ui/TableView.h"
#include "platform/ui/UiLoader.h"

namespace {

TEST(OnlineInterfaceFiles, TheListScreenHasItsStatusLineIndicatorAndTable)
{
    // This test calls the loader directly, so it registers the classes itself first; the cell,
    // menu and panel tests go through create() instead.
    MorvikGalleryOnlineInterface::registerClasses();
    // The loaded view has no parent here, so the test owns it and frees it.
    std::unique_ptr<QWidget> view(platform::UiLoader::load(QStringLiteral("ViewGalleryOnline")));
    ASSERT_TRUE(view);
    EXPECT_TRUE(view->findChild<QLabel*>(QStringLiteral("messageLabel")));
    EXPECT_TRUE(view->findChild<QProgressBar*>(QStringLiteral("loadingView")));
    EXPECT_TRUE(view->findChild<platform::TableView*>(QStringLiteral("table")));
}

TEST(OnlineInterfaceFiles, TheCellHasItsOutletsAndFiveStars)
{
    // Opened before create(), so that a message logged while the cell loads is caught and fails
    // the check at the end.
    platform::LogCapture logged;
    std::unique_ptr<MorvikGalleryOnlineCell> cell(MorvikGalleryOnlineCell::create());
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->reuseIdentifier(), QString::fromLatin1(MorvikGalleryOnlineCell::identifier));
    for (const char* name : {"title", "description", "user", "date", "visits", "votes"})
        EXPECT_TRUE(cell->findChild<QLabel*>(QString::fromLatin1(name))) << name;
    EXPECT_TRUE(cell->findChild<platform::net::AsyncImageView*>(QStringLiteral("image")));
    EXPECT_EQ(cell->stars().size(), 5);
    EXPECT_TRUE(logged.lines().isEmpty()) << logged.lines().join(QLatin1Char('\n')).toStdString();
}

TEST(OnlineInterfaceFiles, TheMenuHasFiveTaggedItemsEachWithItsLabel)
{
    std::unique_ptr<MorvikGalleryOnlineMenu> menu(MorvikGalleryOnlineMenu::create());
    ASSERT_TRUE(menu);
    // Pairs each tag with the label expected inside that item, so the loop below can catch two
    // labels that were swapped.
    const std::pair<int, QLabel*> items[] = {{1, menu->watchLabel()}, {2, menu->shareLabel()}, {3, menu->rateLabel()},
                                             {4, menu->dismissLabel()}, {5, menu->userLabel()}};
    for (const auto& [tag, label] : items) {
        // These two checks stop the test, because the comparison after them dereferences the
        // label.
        ASSERT_TRUE(menu->item(tag)) << tag;
        ASSERT_TRUE(label) << tag;
        // The label has to sit directly in its item; merely existing somewhere in the menu is not
        // enough.
        EXPECT_EQ(label->parentWidget(), menu->item(tag));
    }
}

TEST(OnlineInterfaceFiles, TheStarPanelHasItsStarsAndButtons)
{
    platform::LogCapture logged;
    std::unique_ptr<MorvikWidgetOnlineRating> panel(MorvikWidgetOnlineRating::create());
    ASSERT_TRUE(panel);
    EXPECT_TRUE(logged.lines().isEmpty()) << logged.lines().join(QLatin1Char('\n')).toStdString();
    ASSERT_TRUE(panel->modalView());
    ASSERT_TRUE(panel->contentView());
    // Stops the test on a wrong count, since at(k) below must stay within the list.
    ASSERT_EQ(panel->stars().size(), 5);
    for (int k = 0; k < 5; ++k) {
        // Tags count from 1 and the list from 0: at(0) carries tag 1 and at(4) carries tag 5.
        EXPECT_EQ(panel->stars().at(k)->property("tag").toInt(), k + 1);
        EXPECT_TRUE(panel->stars().at(k)->isCheckable());
    }
    ASSERT_TRUE(panel->rateButton());
    ASSERT_TRUE(panel->dismissButton());
    EXPECT_EQ(panel->rateButton()->property("tag").toInt(), MorvikWidgetOnlineRating::confirmTag);
    // The dismiss button may carry another tag of its own, but never the confirming one, or the
    // two buttons could not be told apart by tag.
    EXPECT_NE(panel->dismissButton()->property("tag").toInt(), MorvikWidgetOnlineRating::confirmTag);
    // No star has been chosen on a fresh panel, so there is nothing to confirm yet.
    EXPECT_FALSE(panel->rateButton()->isEnabled());
    EXPECT_TRUE(panel->confirmLabel());
    EXPECT_TRUE(panel->dismissLabel());
    EXPECT_TRUE(panel->findChild<platform::net::AsyncImageView*>(QStringLiteral("thumbView")));
    // Like every modal panel, it fits the short side of the window either way up.
    EXPECT_LE(panel->contentView()->width(), 320);
    // Height is held to the same 320 as width, because a 320x480 window turned on its side is only
    // 320 high.
    EXPECT_LE(panel->contentView()->height(), 320);
}

TEST(OnlineInterfaceFiles, TheStarImagesLoad)
{
    // QImage reports a missing resource and an undecodable one alike, as a null image, so this one
    // check covers both.
    for (const char* name : {":/images/GalleryRating.png", ":/images/GalleryRatingEmpty.png"})
        EXPECT_FALSE(QImage(QString::fromLatin1(name)).isNull()) << name;
}

}  // namespace
