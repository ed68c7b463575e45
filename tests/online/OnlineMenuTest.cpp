/*
 * Follows each choice in a row's menu to its effect: the player, the sharing menu, another list or
 * the star panel and its vote. Two tests use real mouse events to check highlighting and release;
 * the others call doWhatItDoes() directly. Rating runs furthest: the menu opens the star panel,
 * its button sends the vote, and the server's answer decides whether an alert appears and the list
 * is fetched again. Rows 0, 1 and 2 hold clips 3, 2 and 1, which explains the ids in the expected
 * requests.
 */
#include <QLabel>
#include <QTest>

#include "OnlineListFixture.h"
#include "online/MorvikWidgetOnlineRating.h"
#include "platform/device/IdleTimer.h"
#include "platform/media/FullScreenMoviePlayer.h"
#include "platform/services/SharePanel.h"

namespace {

using testing_support::CannedAnswer;
using testing_support::GalleryTestServer;
using testing_support::waitUntil;

class OnlineMenuTest : public OnlineListFixture {
protected:
    MorvikGalleryOnlineMenu* openMenuOn(int row)
    {
        // May run twice in one test. The second time the three entries are already held, so the
        // wait ends at once and no further list is requested.
        showFirstList();
        touchRow(row);
        // Lets the menu finish sliding in before a test uses its position.
        settle();
        return MorvikGalleryOnlineController::openMenu();
    }
    QPoint centreOf(MorvikGalleryOnlineMenu* menu, int tag) const { return menu->item(tag)->geometry().center(); }
    MorvikWidgetOnlineRating* ratingPanel()
    {
        const QList<MorvikWidgetOnlineRating*> panels = shownPanels<MorvikWidgetOnlineRating>();
        // Null unless exactly one panel is open, so a second panel left open by mistake fails the
        // caller's check.
        return panels.size() == 1 ? panels.at(0) : nullptr;
    }
    // Chooses Rate Project on row 0 and returns its panel.
    MorvikWidgetOnlineRating* rate()
    {
        MorvikGalleryOnlineMenu* menu = openMenuOn(0);
        menu->doWhatItDoes(MorvikGalleryOnlineMenu::RateProject);
        settle();
        return ratingPanel();
    }
};

TEST_F(OnlineMenuTest, ReleasingOutsideTheItemDoesNothing)
{
    MorvikGalleryOnlineMenu* menu = openMenuOn(0);
    ASSERT_TRUE(menu);
    QTest::mousePress(menu, Qt::LeftButton, {}, centreOf(menu, MorvikGalleryOnlineMenu::DismissDialog));
    EXPECT_EQ(menu->highlightedItem(), menu->item(MorvikGalleryOnlineMenu::DismissDialog));
    QTest::mouseMove(menu, centreOf(menu, MorvikGalleryOnlineMenu::WatchVideo));
    QTest::mouseRelease(menu, Qt::LeftButton, {}, centreOf(menu, MorvikGalleryOnlineMenu::WatchVideo));
    // Longer than the delay between a release and its action, so an action started by mistake
    // would have shown by now.
    settle(0.1);
    EXPECT_FALSE(menu->isLeaving());
    EXPECT_EQ(menu->highlightedItem(), nullptr);
}

TEST_F(OnlineMenuTest, SlidingOutAndBackInHighlightsAgainAndActsAfterTheDelay)
{
    MorvikGalleryOnlineMenu* menu = openMenuOn(0);
    ASSERT_TRUE(menu);
    const QPoint dismiss = centreOf(menu, MorvikGalleryOnlineMenu::DismissDialog);
    QTest::mousePress(menu, Qt::LeftButton, {}, dismiss);
    QTest::mouseMove(menu, centreOf(menu, MorvikGalleryOnlineMenu::WatchVideo));
    // Leaving the pressed item clears the highlight, and the item now under the pointer does not
    // take it over.
    EXPECT_EQ(menu->highlightedItem(), nullptr);
    QTest::mouseMove(menu, dismiss);
    EXPECT_EQ(menu->highlightedItem(), menu->item(MorvikGalleryOnlineMenu::DismissDialog));
    QTest::mouseRelease(menu, Qt::LeftButton, {}, dismiss);
    // The action comes between 0.04 and 0.06 seconds after the release: the menu is still there at
    // the first check and leaving at the second.
    clock.advance(0.04);
    EXPECT_FALSE(menu->isLeaving());
    clock.advance(0.02);
    EXPECT_TRUE(menu->isLeaving());
}

TEST_F(OnlineMenuTest, WatchVideoCountsAVisitBeforeThePlayerAndTheReturnEndsTheIdleInhibit)
{
    // Row 1 holds clip 2, hence galleryId=2 in the visit below.
    MorvikGalleryOnlineMenu* menu = openMenuOn(1);
    menu->doWhatItDoes(MorvikGalleryOnlineMenu::WatchVideo);
    EXPECT_TRUE(menu->isLeaving());
    platform::FullScreenMoviePlayer* player = list->movieController();
    ASSERT_TRUE(player);
    EXPECT_TRUE(player->isPresented());
    EXPECT_TRUE(platform::IdleTimer::shared().isDisabled());
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo(GalleryTestServer::visitPath).isEmpty(); }));
    EXPECT_EQ(bodiesTo(GalleryTestServer::visitPath), QList<QByteArray>{"galleryId=2"});

    player->dismiss();
    // The idle timer is shared by the whole process, so a player that left it disabled would
    // affect everything that runs later.
    EXPECT_FALSE(platform::IdleTimer::shared().isDisabled());
    EXPECT_EQ(list->movieController(), nullptr);
    // Gives queued events a chance to run first, so that a list fetch triggered by the player's
    // return would be counted.
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestsTo(GalleryTestServer::listPath).size(), 1);
}

TEST_F(OnlineMenuTest, SocialShareHandsTheClipsPageTitleAndDescriptionToTheSharingMenu)
{
    MorvikGalleryOnlineMenu* menu = openMenuOn(2);
    menu->doWhatItDoes(MorvikGalleryOnlineMenu::SocialShare);
    auto* share = gallery.view()->findChild<platform::SharePanel*>();
    ASSERT_TRUE(share);
    // The shared address is the clip's page, built from its id, and not the address of the movie
    // file.
    EXPECT_EQ(share->item().url, MorvikGalleryServer::pageUrl(QStringLiteral("1")));
    EXPECT_EQ(share->item().title, QStringLiteral("Fog"));
    EXPECT_EQ(share->item().description, QStringLiteral("About Fog"));
    EXPECT_TRUE(menu->isLeaving());
}

TEST_F(OnlineMenuTest, MoreFromUserAsksForTheUploadersClips)
{
    MorvikGalleryOnlineMenu* menu = openMenuOn(0);
    menu->doWhatItDoes(MorvikGalleryOnlineMenu::MoreFromUser);
    const QList<MorvikWidgetProgress*> progress = shownPanels<MorvikWidgetProgress>();
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress.at(0)->messageLabel()->text(), QStringLiteral("Sorting clips from user @user3"));
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(GalleryTestServer::listPath).size() == 2; }));
    // The request names the uploader by number, 103 for this entry, while the panel's text shows
    // the name.
    EXPECT_EQ(bodiesTo(GalleryTestServer::listPath).at(1), QByteArray("orderBy=datetime&orderMode=desc&fromUser=103"));
}

TEST_F(OnlineMenuTest, TheStarPanelConfirmsOnlyAChosenRatingAndDismissSendsNothing)
{
    MorvikWidgetOnlineRating* panel = rate();
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->contentTitle()->text(), QStringLiteral("Project Rating"));
    EXPECT_EQ(panel->thumbView()->imageURL(), MorvikGalleryServer::thumbnailUrl(QStringLiteral("sea")));
    EXPECT_FALSE(panel->rateButton()->isEnabled());
    // Calls the handler directly, because a click on a disabled button does nothing. With no star
    // chosen the panel has to close without voting.
    panel->dismissWidgetWithAction(panel->rateButton());  // as a press would, were it enabled
    EXPECT_TRUE(panel->isClosing());

    // Opens a fresh panel; the settling inside rate() has removed the first one, so exactly one is
    // found.
    panel = rate();
    ASSERT_TRUE(panel);
    panel->dismissButton()->click();
    settle();
    QCoreApplication::processEvents();
    // Covers both panels: the confirmation without a rating and the plain dismissal.
    EXPECT_TRUE(server.requestsTo(GalleryTestServer::ratingPath).isEmpty());
}

struct VoteCase {
    // Becomes part of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    QByteArray answer;
    const char* alert;  // empty: none
    bool refreshes;
};

class OnlineVoteTest : public OnlineMenuTest, public ::testing::WithParamInterface<VoteCase> {};

TEST_P(OnlineVoteTest, ThreeStarsThenOneSendsOneAndTheAnswerDecides)
{
    server.setAnswer(GalleryTestServer::ratingPath, {GetParam().answer});
    MorvikWidgetOnlineRating* panel = rate();
    ASSERT_TRUE(panel);
    // Index 2 is the third star. Choosing a lower one next checks that a new choice replaces the
    // old and unlights the stars above it.
    panel->stars().at(2)->click();
    panel->stars().at(0)->click();
    EXPECT_TRUE(panel->rateButton()->isEnabled());
    EXPECT_EQ(panel->chosenRating(), 1);
    EXPECT_TRUE(panel->stars().at(0)->isChecked());
    EXPECT_FALSE(panel->stars().at(1)->isChecked());
    panel->rateButton()->click();

    const QList<MorvikWidgetProgress*> progress = shownPanels<MorvikWidgetProgress>();
    ASSERT_EQ(progress.size(), 1);
    EXPECT_EQ(progress.at(0)->titleLabel()->text(), QStringLiteral("Registering your vote"));
    // The progress panel closes once the answer has been handled, so the alert can be checked
    // after this.
    ASSERT_TRUE(waitUntil([&] { return shownPanels<MorvikWidgetProgress>().isEmpty(); }));
    EXPECT_EQ(bodiesTo(GalleryTestServer::ratingPath), QList<QByteArray>{"galleryId=3&rating=1"});
    // Tests the first character, so an empty string means that no alert is expected.
    if (*GetParam().alert)
        EXPECT_EQ(alertTitles(), QStringList{QString::fromLatin1(GetParam().alert)});
    else
        EXPECT_TRUE(alertTitles().isEmpty());
    QCoreApplication::processEvents();
    // A refresh arrives later and has to be waited for. When none is expected, the count must
    // still be one after the queued events have run.
    if (GetParam().refreshes)
        EXPECT_TRUE(waitUntil([&] { return server.requestsTo(GalleryTestServer::listPath).size() == 2; }));
    else
        EXPECT_EQ(server.requestsTo(GalleryTestServer::listPath).size(), 1);
}

// White space around the number is ignored: "1\n" counts as registered and "  -1" as already
// voted. Other answers, whether "0" or an error page, show no alert and leave the list as it is.
INSTANTIATE_TEST_SUITE_P(Answers, OnlineVoteTest,
                         ::testing::Values(VoteCase{"registered", "1\n", "Vote registered", true},
                                           VoteCase{"alreadyRegistered", "  -1", "Vote was registered", false},
                                           VoteCase{"other", "0", "", false},
                                           VoteCase{"errorPage", "<html>Fatal error</html>", "", false}),
                         [](const ::testing::TestParamInfo<VoteCase>& param) { return std::string(param.param.name); });

TEST_F(OnlineMenuTest, ARegisteredVoteOnOneUsersClipsBringsBackTheWholeList)
{
    MorvikGalleryOnlineMenu* menu = openMenuOn(0);
    menu->doWhatItDoes(MorvikGalleryOnlineMenu::MoreFromUser);
    // The second list must have fully arrived before the rating starts, as rate() works on the
    // rows it brings.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(GalleryTestServer::listPath).size() == 2 && !list->request()->isRunning(); }));
    MorvikWidgetOnlineRating* panel = rate();
    ASSERT_TRUE(panel);
    // Index 4 is the fifth star, so the vote sent below carries rating=5.
    panel->stars().at(4)->click();
    EXPECT_EQ(panel->chosenRating(), 5);
    ASSERT_TRUE(panel->rateButton()->isEnabled());
    panel->rateButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo(GalleryTestServer::ratingPath).isEmpty(); }, testing_support::shortBound))
        << "no vote was sent";
    EXPECT_EQ(bodiesTo(GalleryTestServer::ratingPath), QList<QByteArray>{"galleryId=3&rating=5"});
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(GalleryTestServer::listPath).size() == 3; }, testing_support::shortBound));
    // The third request carries no fromUser, so the fetch after a vote does not repeat the one
    // user's list that was on screen.
    EXPECT_EQ(bodiesTo(GalleryTestServer::listPath).at(2), QByteArray("orderBy=datetime&orderMode=desc"));
}

TEST_F(OnlineMenuTest, AFailedVoteClosesTheProgressAndShowsNothing)
{
    // The vote's connection is held open without an answer, so only the time limit can end it.
    server.setAnswer(GalleryTestServer::ratingPath, {{}, 200, {}, true});
    MorvikWidgetOnlineRating* panel = rate();
    ASSERT_TRUE(panel);
    panel->stars().at(3)->click();
    panel->rateButton()->click();
    ASSERT_TRUE(waitUntil([&] { return server.heldConnections() == 1; }));
    clock.advance(60);
    EXPECT_TRUE(shownPanels<MorvikWidgetProgress>().isEmpty());
    // Unlike a failed list, a failed vote is given no alert.
    EXPECT_TRUE(alertTitles().isEmpty());
}

TEST_F(OnlineMenuTest, TheVoteGoesToTheClipThePanelWasOpenedForAfterTheListReorders)
{
    MorvikWidgetOnlineRating* panel = rate();
    ASSERT_TRUE(panel);
    // A refresh answers while the panel is open, with another clip in the rated row.
    server.setEntries({GalleryTestServer::entry(9, QStringLiteral("Dune"), QStringLiteral("dune")),
                       GalleryTestServer::entry(3, QStringLiteral("Sea"), QStringLiteral("sea"))});
    list->refreshLastRequest();
    // The emptiness check comes first, because at(0) on an empty list is not allowed.
    ASSERT_TRUE(waitUntil([&] { return !list->responseArray().isEmpty() && list->responseArray().at(0).id == QStringLiteral("9"); }));
    panel->stars().at(1)->click();
    panel->rateButton()->click();
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo(GalleryTestServer::ratingPath).isEmpty(); }));
    // Row 0 now holds clip 9, yet the vote goes to clip 3: the panel has to remember the clip it
    // was opened for, not its row.
    EXPECT_EQ(bodiesTo(GalleryTestServer::ratingPath), QList<QByteArray>{"galleryId=3&rating=2"});
}

}  // namespace
