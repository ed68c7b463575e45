/*
 * Runs list requests and visits against the fixture's test server. A test prepares the server's
 * answer, starts a request, waits in real time for the listener to be called, and then compares
 * the bodies the server received with what the listener got. Connections the server holds open
 * stand for a server that stays silent, and the manual clock then brings the timeout without a
 * real wait. The last order is shared between request objects, so an earlier request affects a
 * later refresh. Visits have no listener and are followed through the log and the server.
 */
#include <QCoreApplication>
#include <QJsonArray>

#include "OnlineFixture.h"
#include "online/MorvikGalleryOnlineVisit.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "support/WaitUntil.h"

namespace {

using testing_support::CannedAnswer;
using testing_support::GalleryTestServer;
using testing_support::waitUntil;

class GalleryListRequestTest : public OnlineFixture {
protected:
    GalleryListRequestTest() { request->setDelegate(&listener); }

    // Declared before the request that points to it, so the request is released first.
    ListListener listener;
    std::shared_ptr<MorvikGalleryOnlineRequest> request = MorvikGalleryOnlineRequest::create();
};

TEST_F(GalleryListRequestTest, SendsTheOrderAndHandsOnTheList)
{
    server.setEntries({GalleryTestServer::entry(1, QStringLiteral("Sea"), QStringLiteral("sea"), QStringLiteral("2.5")),
                       GalleryTestServer::entry(2, QStringLiteral("Sky"), QStringLiteral("sky"))});
    // The capture has to exist before the request starts, or the first lines would be missed.
    platform::LogCapture log;
    request->requestGalleryOrderBy(QStringLiteral("rating_avg"), QStringLiteral("desc"));
    ASSERT_TRUE(waitUntil([&] { return listener.answers() == 1; }));

    // The raw body is compared, so the order of the two fields counts too.
    EXPECT_EQ(bodiesTo(GalleryTestServer::listPath), QList<QByteArray>{"orderBy=rating_avg&orderMode=desc"});
    ASSERT_EQ(listener.lists.size(), 1);
    ASSERT_TRUE(listener.lists.at(0));
    ASSERT_EQ(listener.lists.at(0)->size(), 2);
    EXPECT_EQ(listener.lists.at(0)->at(1).title, QStringLiteral("Sky"));
    EXPECT_FALSE(listener.lists.at(0)->at(1).ratingAvg);
    EXPECT_TRUE(log.contains(QStringLiteral("Received response")));
    EXPECT_TRUE(log.contains(QStringLiteral("Received data")));
    EXPECT_TRUE(log.contains(QStringLiteral("connection success")));
}

// A bare & would start a new field and a bare + would be read as a space, so they become %26 and
// %2B. Spaces turn into +, and the ü is sent as its two UTF-8 bytes, %C3%BC.
TEST_F(GalleryListRequestTest, TheListOfOneUserEncodesItsIdAsAFormValue)
{
    request->requestGalleryFromUser(QStringLiteral("a&b=c+d e Jürgen"), QStringLiteral("datetime"), QStringLiteral("desc"));
    ASSERT_TRUE(waitUntil([&] { return listener.answers() == 1; }));
    EXPECT_EQ(bodiesTo(GalleryTestServer::listPath),
              QList<QByteArray>{"orderBy=datetime&orderMode=desc&fromUser=a%26b%3Dc%2Bd+e+J%C3%BCrgen"});
    EXPECT_EQ(server.requests().at(0).headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
}

TEST_F(GalleryListRequestTest, RefreshBeforeAnyRequestSendsNothing)
{
    request->refreshLastRequest();
    // Gives a send that was only queued the chance to show itself before the checks.
    QCoreApplication::processEvents();
    EXPECT_FALSE(request->isRunning());
    EXPECT_TRUE(server.requests().isEmpty());
}

// A refresh repeats the order but not the user: the second body has the same orderBy and orderMode
// and no fromUser.
TEST_F(GalleryListRequestTest, RefreshAfterAListOfOneUserAsksForTheWholeList)
{
    request->requestGalleryFromUser(QStringLiteral("7"), QStringLiteral("datetime"), QStringLiteral("desc"));
    ASSERT_TRUE(waitUntil([&] { return listener.answers() == 1; }));
    // Another list screen's request shares the last order.
    auto other = MorvikGalleryOnlineRequest::create();
    other->setDelegate(&listener);
    other->refreshLastRequest();
    ASSERT_TRUE(waitUntil([&] { return listener.answers() == 2; }));
    // value() gives an empty array if there is no second body, so the test then fails here without
    // reading past the end.
    EXPECT_EQ(bodiesTo(GalleryTestServer::listPath).value(1), QByteArray("orderBy=datetime&orderMode=desc"));
}

struct ListCase {
    const char* name;
    QByteArray answer;
    int status;
    int entries;  // -1: no list, -2: the server's failure
};

// GalleryListRequestTest already brings in the base class of gtest, so only the parameter
// interface is added.
class GalleryListAnswerKindsTest : public GalleryListRequestTest, public ::testing::WithParamInterface<ListCase> {};

TEST_P(GalleryListAnswerKindsTest, HandsOnAListNothingOrTheServersFailure)
{
    server.setAnswer(GalleryTestServer::listPath, {GetParam().answer, GetParam().status});
    request->requestGalleryOrderBy(QStringLiteral("visits"), QStringLiteral("desc"));
    ASSERT_TRUE(waitUntil([&] { return listener.answers() == 1; }));
    if (GetParam().entries == -2) {
        // A failure status is never read as an answer, whatever its page says.
        ASSERT_EQ(listener.errors.size(), 1);
        return;
    }
    ASSERT_EQ(listener.lists.size(), 1) << "an answer of any kind is data, not an error";
    // A page that is no list still reaches the listener as an answer, with an empty optional in
    // place of the list.
    if (GetParam().entries < 0)
        EXPECT_FALSE(listener.lists.at(0));
    else
        EXPECT_EQ(listener.lists.at(0).value_or(MorvikGalleryOnlineEntries{}).size(), GetParam().entries);
}

// The status is judged before the body: "[]" is an empty list with 200 and a failure with 503. The
// names become test names, in which gtest allows only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Answers, GalleryListAnswerKindsTest,
    ::testing::Values(ListCase{"emptyArray", "[]", 200, 0}, ListCase{"object", "{\"error\":\"none\"}", 200, -1},
                      ListCase{"htmlErrorPage", "<html><body>Fatal error</body></html>", 500, -2},
                      ListCase{"listWithAFailureStatus", "[]", 503, -2},
                      ListCase{"htmlPageAsAnAnswer", "<html><body>Fatal error</body></html>", 200, -1},
                      ListCase{"nullRating", R"([{"id":"3","rating_avg":null,"filename":"x"}])", 200, 1},
                      ListCase{"empty", "", 200, -1}),
    [](const ::testing::TestParamInfo<ListCase>& param) { return std::string(param.param.name); });

TEST_F(GalleryListRequestTest, WithoutADelegateTheAnswerIsDropped)
{
    request->setDelegate(nullptr);
    request->requestGalleryOrderBy(QStringLiteral("visits"), QStringLiteral("desc"));
    // With no listener to count answers, the end of the request is the only sign to wait for.
    ASSERT_TRUE(waitUntil([&] { return !request->isRunning(); }));
    EXPECT_EQ(listener.answers(), 0);
}

TEST_F(GalleryListRequestTest, ANewerRequestReplacesTheRunningOne)
{
    // The last member, true, makes the server hold the connection open without answering.
    server.setAnswer(GalleryTestServer::listPath, {{}, 200, {}, true});
    request->requestGalleryOrderBy(QStringLiteral("visits"), QStringLiteral("desc"));
    ASSERT_TRUE(waitUntil([&] { return server.heldConnections() == 1; }));

    // The hold is lifted only once the server has the first request, so that the second one meets
    // a running request. Left in place, it would catch the second one as well.
    server.clearAnswer(GalleryTestServer::listPath);
    server.setEntries({GalleryTestServer::entry(5, QStringLiteral("Newest"), QStringLiteral("n"))});
    request->requestGalleryOrderBy(QStringLiteral("rating_avg"), QStringLiteral("desc"));
    // No held connection left means that the replaced request was really closed and not merely
    // ignored.
    ASSERT_TRUE(waitUntil([&] { return listener.answers() == 1 && server.heldConnections() == 0; }));
    // Lets a late call from the replaced request arrive, which would raise the count to 2.
    QCoreApplication::processEvents();

    EXPECT_EQ(listener.answers(), 1);
    ASSERT_TRUE(listener.lists.value(0));
    EXPECT_EQ(listener.lists.at(0)->at(0).title, QStringLiteral("Newest"));
    EXPECT_EQ(MorvikGalleryOnlineRequest::lastOrderBy(), QStringLiteral("rating_avg"));
}

TEST_F(GalleryListRequestTest, AServerThatNeverAnswersIsAnErrorAfterSixtySeconds)
{
    platform::ManualClock clock;
    server.setAnswer(GalleryTestServer::listPath, {{}, 200, {}, true});
    platform::LogCapture log;
    request->requestGalleryOrderBy(QStringLiteral("datetime"), QStringLiteral("desc"));
    // Time may move only after the request has reached the server, so that the full sixty seconds
    // fall within its wait.
    ASSERT_TRUE(waitUntil([&] { return server.heldConnections() == 1; }));
    clock.advance(59);
    EXPECT_EQ(listener.answers(), 0);
    clock.advance(1);
    // Checked without another wait: 59 + 1 makes exactly 60 seconds, and the error must reach the
    // listener during that advance.
    ASSERT_EQ(listener.errors.size(), 1);
    ASSERT_TRUE(listener.errors.at(0));
    EXPECT_EQ(listener.errors.at(0)->code, QNetworkReply::TimeoutError);
    EXPECT_TRUE(log.contains(QStringLiteral("connection error")));
}

TEST_F(OnlineFixture, AVisitNobodyKeepsStillLogsTheSizeOfItsAnswer)
{
    server.setAnswer(GalleryTestServer::visitPath, {QByteArrayLiteral("visit 12 counted")});
    platform::LogCapture log;
    // The returned pointer is gone at the end of this statement, so the visit has to stay alive by
    // other means until its answer is logged. The text "visit 12 counted" is 16 bytes long, the
    // size expected in both log lines.
    MorvikGalleryOnlineVisit::create()->postVisitForId(12);
    ASSERT_TRUE(waitUntil([&] { return log.contains(QStringLiteral("FADsA 16 bytes")); }, testing_support::shortBound));
    EXPECT_TRUE(log.contains(QStringLiteral("Answer of 16 bytes, status 200")));
    EXPECT_EQ(bodiesTo(GalleryTestServer::visitPath), QList<QByteArray>{"galleryId=12"});
    // The server's own text stays out of the log.
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.contains(QLatin1String("counted"))) << line.toStdString();
}

// Lets the same sixty seconds pass that end a silent list request with a logged error. A visit
// must log neither that error nor the line with the size of an answer.
TEST_F(OnlineFixture, AFailedVisitIsSilent)
{
    server.setAnswer(GalleryTestServer::visitPath, {{}, 200, {}, true});
    platform::ManualClock clock;
    platform::LogCapture log;
    MorvikGalleryOnlineVisit::create()->postVisitForId(3);
    ASSERT_TRUE(waitUntil([&] { return server.heldConnections() == 1; }));
    clock.advance(60);
    EXPECT_FALSE(log.contains(QStringLiteral("connection error")));
    for (const QString& line : log.lines())
        EXPECT_FALSE(line.startsWith(QLatin1String("FADsA"))) << line.toStdString();
}

}  // namespace
