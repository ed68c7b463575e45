/*
 * Drives the list screen through its first fetch, sorting, failures, row menu and reappearance,
 * and compares what it shows with the requests the server recorded. The star tests come first and
 * need only a cell. Tests that begin with showFirstList() have one list request behind them, so a
 * count of two means that the action under test sent one more. A special server answer has to be
 * set before the action that asks for it.
 */
#include <QLabel>
#include <algorithm>
#include <limits>

#include "OnlineListFixture.h"
#include "platform/net/NetworkAccess.h"
#include "support/DripClock.h"
#include "platform/core/Log.h"
#include "widgets/MorvikActionSheet.h"

namespace {

using testing_support::CannedAnswer;
using testing_support::GalleryTestServer;
using testing_support::waitUntil;

// Which of the five stars show the filled image, as "-" and "*", from the left as
// the row shows them.
QString lighting(QWidget* container)
{
    // The reference image goes through QPixmap like the stars' own images, so both sides of the
    // comparison have had the same conversion.
    const QImage filled = QPixmap(QStringLiteral(":/images/GalleryRating.png")).toImage();
    QList<QLabel*> stars = container->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    // findChildren() returns the labels in child order, which need not be their order on screen.
    std::sort(stars.begin(), stars.end(), [](const QLabel* a, const QLabel* b) { return a->x() < b->x(); });
    QString shown;
    for (const QLabel* star : std::as_const(stars))
        shown += star->pixmap().toImage() == filled ? QLatin1Char('*') : QLatin1Char('-');
    return shown;
}

struct StarCase {
    double rating;
    const char* lit;
};

class StarLightingTest : public ::testing::TestWithParam<StarCase> {};

TEST_P(StarLightingTest, LightsTheRoundedNumberOfStarsFromTheLeft)
{
    std::unique_ptr<MorvikGalleryOnlineCell> cell(MorvikGalleryOnlineCell::create());
    ASSERT_TRUE(cell);
    // Lights all five stars first, so each case also proves that stars are switched off. Without
    // this, "-----" could pass on stars that were never touched.
    MorvikGalleryOnlineController::setProjectStars(cell->starsContainer(), 5.0);
    MorvikGalleryOnlineController::setProjectStars(cell->starsContainer(), GetParam().rating);
    EXPECT_EQ(lighting(cell->starsContainer()), QString::fromLatin1(GetParam().lit)) << GetParam().rating;
}

// Halves round up: 2.5 lights three stars, while 2.25 lights two and 4.49 lights four. Ratings
// outside the range are clamped, so 7 gives five stars and -2 gives none. 1e300 and NaN fit in no
// int, so they must be dealt with before a conversion to a whole number.
INSTANTIATE_TEST_SUITE_P(Ratings, StarLightingTest,
                         ::testing::Values(StarCase{2.5, "***--"}, StarCase{2.25, "**---"}, StarCase{0.4, "-----"}, StarCase{0.0, "-----"},
                                           StarCase{4.49, "****-"}, StarCase{5.0, "*****"}, StarCase{7.0, "*****"},
                                           StarCase{-2.0, "-----"}, StarCase{1e300, "*****"},
                                           StarCase{std::numeric_limits<double>::quiet_NaN(), "-----"}));

using OnlineListTest = OnlineListFixture;

TEST_F(OnlineListTest, FirstAppearanceFetchesTheNewestFirstAndFillsTheRows)
{
    appear();
    // Read before the event loop runs, so the answer cannot have arrived and replaced the message
    // yet.
    EXPECT_EQ(list->messageLabel()->text(), QStringLiteral("Fetching Gallery Data ..."));
    ASSERT_TRUE(waitUntil([&] { return list->responseArray().size() == 3; }));
    list->table()->reloadData();
    // Comparing whole lists checks the number of requests as well as the order asked for.
    EXPECT_EQ(bodiesTo(GalleryTestServer::listPath), QList<QByteArray>{"orderBy=datetime&orderMode=desc"});
    EXPECT_TRUE(list->messageLabel()->text().isEmpty());
    EXPECT_TRUE(list->loadingView()->isHidden());
    EXPECT_EQ(list->title(), QStringLiteral("Morvik Gallery"));

    MorvikGalleryOnlineCell* sea = cell(0);
    ASSERT_TRUE(sea);
    EXPECT_EQ(sea->title()->text(), QStringLiteral("Sea"));
    EXPECT_EQ(sea->description()->text(), QStringLiteral("About Sea"));
    EXPECT_EQ(sea->user()->text(), QStringLiteral("@user3"));
    EXPECT_EQ(sea->date()->text(), QStringLiteral("2026-12-04 10:00:00"));  // as the server wrote it
    EXPECT_EQ(cell(2)->description()->text(), QStringLiteral("About Fog"));
    EXPECT_EQ(cell(2)->date()->text(), QStringLiteral("2026-12-02 10:00:00"));
    EXPECT_EQ(sea->visits()->text(), QStringLiteral("9 visits"));
    EXPECT_EQ(sea->votes()->text(), QStringLiteral("1 vote"));
    // One vote takes the singular; zero and two take the plural.
    EXPECT_EQ(cell(1)->votes()->text(), QStringLiteral("0 votes"));
    EXPECT_EQ(cell(2)->votes()->text(), QStringLiteral("2 votes"));
    // Sky's empty rating counts as no stars, and Fog's 2.5 rounds up to three.
    EXPECT_EQ(lighting(cell(1)->starsContainer()), QStringLiteral("-----"));
    EXPECT_EQ(lighting(cell(2)->starsContainer()), QStringLiteral("***--"));
    // The address is built from the entry's file name "sea", not from its title "Sea".
    EXPECT_EQ(sea->image()->imageURL(), MorvikGalleryServer::thumbnailUrl(QStringLiteral("sea")));
}

TEST_F(OnlineListTest, AnAnswerThatIsNoListEmptiesTheTableSaysSoAndTheNextAppearanceFetchesAgain)
{
    server.setAnswer(GalleryTestServer::listPath, {QByteArrayLiteral("<html>Fatal error</html>")});
    appear();
    // The table has no rows before the answer either, so only the end of the request shows that
    // the answer was handled.
    ASSERT_TRUE(waitUntil([&] { return !list->request()->isRunning(); }));
    EXPECT_EQ(list->table()->numberOfRows(0), 0);
    // Not an empty gallery: the server failed.
    EXPECT_EQ(list->messageLabel()->text(), QStringLiteral("It was not possible to estabilish a connection with the server"));
    list->beginAppearanceTransition(false, false);
    list->endAppearanceTransition();
    appear();
    // The failed fetch left no list to show, so coming back asks again. With a list in hand, a
    // return sends nothing.
    EXPECT_TRUE(waitUntil([&] { return server.requestsTo(GalleryTestServer::listPath).size() == 2; }));
}

TEST_F(OnlineListTest, CancelInTheSortSheetSendsNothingAndShowsNoPanel)
{
    showFirstList();
    list->openSortActionSheet();
    QList<MorvikActionSheet*> sheets = list->view()->findChildren<MorvikActionSheet*>();
    ASSERT_EQ(sheets.size(), 1);
    EXPECT_EQ(sheets.at(0)->titleLabel()->text(), QStringLiteral("Choose a sorting method"));
    ASSERT_EQ(sheets.at(0)->buttons().size(), 4);
    // Buttons 0 to 2 choose an order, and button 3 cancels.
    sheets.at(0)->buttons().at(3)->click();
    settle();
    // The single request is the one from showFirstList().
    EXPECT_EQ(server.requestsTo(GalleryTestServer::listPath).size(), 1);
    EXPECT_TRUE(shownPanels<MorvikWidgetProgress>().isEmpty());
}

struct SortCase {
    int button;
    const char* body;
    const char* message;
};

class OnlineSortTest : public OnlineListFixture, public ::testing::WithParamInterface<SortCase> {};

TEST_P(OnlineSortTest, SendsTheOrderUnderAProgressPanelThatTheAnswerCloses)
{
    showFirstList();
    list->openSortActionSheet();
    list->view()->findChild<MorvikActionSheet*>()->buttons().at(GetParam().button)->click();
    // Looked for straight after the click, before the event loop can deliver the answer that
    // closes the panel.
    QList<MorvikWidgetProgress*> progress = shownPanels<MorvikWidgetProgress>();
    ASSERT_EQ(progress.size(), 1);
    // The panel hangs on the gallery's view rather than the list's own, so it has to be searched
    // for there.
    EXPECT_EQ(progress.at(0)->parentWidget(), gallery.view());
    EXPECT_EQ(progress.at(0)->titleLabel()->text(), QStringLiteral("Fetching Gallery"));
    EXPECT_EQ(progress.at(0)->messageLabel()->text(), QString::fromLatin1(GetParam().message));

    // The server records the request before the client has read the answer, so the count alone
    // would let the checks below run too early.
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(GalleryTestServer::listPath).size() == 2 && !list->request()->isRunning(); }));
    EXPECT_EQ(bodiesTo(GalleryTestServer::listPath).at(1), QByteArray(GetParam().body));
    EXPECT_TRUE(shownPanels<MorvikWidgetProgress>().isEmpty());
}

// Ties each button's index to the order sent and the text shown: button 1, for example, sends
// "visits" and reads "Sorting as Most Viewed".
INSTANTIATE_TEST_SUITE_P(Sorts, OnlineSortTest,
                         ::testing::Values(SortCase{0, "orderBy=rating_avg&orderMode=desc", "Sorting as Best Rated"},
                                           SortCase{1, "orderBy=visits&orderMode=desc", "Sorting as Most Viewed"},
                                           SortCase{2, "orderBy=datetime&orderMode=desc", "Sorting as Recently Added"}));

TEST_F(OnlineListTest, AFailedSortKeepsTheListUnderTheConnectionMessage)
{
    showFirstList();
    // The final true makes the server hold the connection open without answering, which the wait
    // on heldConnections() relies on.
    server.setAnswer(GalleryTestServer::listPath, {{}, 200, {}, true});
    list->openSortActionSheet();
    list->view()->findChild<MorvikActionSheet*>()->buttons().at(1)->click();
    ASSERT_TRUE(waitUntil([&] { return server.heldConnections() == 1; }));
    // Takes the held request past its time limit on the manual clock, with no real waiting.
    clock.advance(60);
    EXPECT_EQ(list->messageLabel()->text(), QStringLiteral("It was not possible to estabilish a connection with the server"));
    // The entries and the table's rows are both checked, since a failure must not clear one and
    // leave the other.
    EXPECT_EQ(list->responseArray().size(), 3);
    EXPECT_EQ(list->table()->numberOfRows(0), 3);
    EXPECT_TRUE(shownPanels<MorvikWidgetProgress>().isEmpty());
}

TEST_F(OnlineListTest, AServerFailureOnRefreshKeepsTheListUnderTheConnectionMessage)
{
    showFirstList();
    // An error page on a refresh shows the same message as on a first fetch, but here the three
    // rows already shown have to survive it.
    server.setAnswer(GalleryTestServer::listPath, {QByteArrayLiteral("<html>Internal error</html>"), 500});
    list->refreshLastRequest();
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo(GalleryTestServer::listPath).size() == 2 && !list->request()->isRunning(); }));
    EXPECT_EQ(list->messageLabel()->text(), QStringLiteral("It was not possible to estabilish a connection with the server"));
    EXPECT_EQ(list->table()->numberOfRows(0), 3);
}

TEST_F(OnlineListTest, ADrippingServerEndsTheFetchAtTheDeadline)
{
    // Bytes keep trickling in, so the connection is never silent and only the limit on the whole
    // transfer can end it. The shift is done in qint64 because 1 << 40 overflows a 32-bit int.
    server.setAnswer(GalleryTestServer::listPath, {QByteArrayLiteral("["), 200, {}, false, {}, qint64(1) << 40, 2});
    appear();
    EXPECT_EQ(list->messageLabel()->text(), QStringLiteral("Fetching Gallery Data ..."));
    const auto ended = [&] { return !list->request()->isRunning(); };
    const double deadline = platform::net::TransferLimits::baseDeadline;
    // Stops five seconds short of the deadline, where the fetch must still be running. The 15
    // seconds added below then go ten past it.
    ASSERT_TRUE(testing_support::advanceWhileDripping(clock, server, deadline - 5, ended));
    EXPECT_EQ(list->messageLabel()->text(), QStringLiteral("Fetching Gallery Data ..."));
    ASSERT_TRUE(testing_support::advanceWhileDripping(clock, server, 15, ended));
    EXPECT_TRUE(ended());
    EXPECT_EQ(list->messageLabel()->text(), QStringLiteral("It was not possible to estabilish a connection with the server"));
}

TEST_F(OnlineListTest, TouchingTheMenusRowKeepsItAndAnotherRowMovesIt)
{
    showFirstList();
    touchRow(1);
    MorvikGalleryOnlineMenu* first = MorvikGalleryOnlineController::openMenu();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->parentWidget(), cell(1));
    // A new menu starts fully hidden to the left of its row and slides to x 0 as the clock runs.
    EXPECT_EQ(first->x(), -first->width());
    settle();
    EXPECT_EQ(first->x(), 0);
    EXPECT_EQ(first->watchLabel()->text(), QStringLiteral("Watch Video"));

    touchRow(1);
    EXPECT_EQ(MorvikGalleryOnlineController::openMenu(), first);
    // A second touch on the same row neither replaces the menu nor starts closing it.
    EXPECT_FALSE(first->isLeaving());

    // Turns null when the menu is deleted, which the plain pointer cannot show. The plain one must
    // not be used after the last settle() below.
    QPointer<MorvikGalleryOnlineMenu> old(first);
    touchRow(2);
    MorvikGalleryOnlineMenu* second = MorvikGalleryOnlineController::openMenu();
    ASSERT_TRUE(second);
    // The old menu is still sliding out and not yet deleted, so the new one cannot have been given
    // the same address.
    EXPECT_NE(second, first);
    EXPECT_EQ(second->parentWidget(), cell(2));
    EXPECT_TRUE(first->isLeaving());
    settle();
    EXPECT_TRUE(old.isNull());
}

TEST_F(OnlineListTest, ScrollingClosesTheOpenMenu)
{
    showFirstList();
    touchRow(0);
    QPointer<MorvikGalleryOnlineMenu> menu(MorvikGalleryOnlineController::openMenu());
    list->didScroll(*list->table());
    // The menu stops counting as open at once, although the object lives on until its closing
    // animation has run.
    EXPECT_EQ(MorvikGalleryOnlineController::openMenu(), nullptr);
    settle();
    EXPECT_TRUE(menu.isNull());
}

TEST_F(OnlineListTest, DisappearingClosesTheMenuAndClearsTheThumbnails)
{
    showFirstList();
    // Sets a picture by hand, so the later check for a null image does not pass merely because no
    // thumbnail had loaded.
    cell(0)->image()->setImage(QImage(8, 8, QImage::Format_RGB32));
    touchRow(0);
    list->beginAppearanceTransition(false, false);
    list->endAppearanceTransition();
    EXPECT_EQ(MorvikGalleryOnlineController::openMenu(), nullptr);
    EXPECT_TRUE(cell(0)->image()->image().isNull());
    EXPECT_TRUE(cell(0)->image()->imageURL().isEmpty());
    appear();
    // The addresses are set again from the entries still in memory; the count below shows that no
    // second list was fetched.
    EXPECT_EQ(cell(0)->image()->imageURL(), MorvikGalleryServer::thumbnailUrl(QStringLiteral("sea")));
    EXPECT_EQ(server.requestsTo(GalleryTestServer::listPath).size(), 1);
}

}  // namespace
