/*
 * Runs UrlConnection against a local test server and checks what its delegate is told and in which
 * order. Each test sets a canned answer, starts a form post with the shared Recorder as delegate,
 * and waits until the recorder has seen an end or the server holds the connection. Reports arrive
 * through the event loop, so a test has to wait before it reads the recorder. The time-out test
 * moves a manual clock instead of waiting in real time.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTcpServer>

#include "support/GalleryTestServer.h"
#include "support/WaitUntil.h"
#include "platform/dispatch/Clock.h"
#include "platform/net/UrlConnection.h"

namespace {

using platform::net::NetworkError;
using platform::net::UrlConnection;
using platform::net::UrlConnectionDelegate;
using platform::net::UrlRequest;
using testing_support::CannedAnswer;
using testing_support::GalleryTestServer;
using testing_support::waitUntil;

// Writes down every report, the way a requester sees them.
class Recorder : public UrlConnectionDelegate {
public:
    // Each response starts a new body, so bytes gathered for an earlier response are dropped here.
    // Data is left out of events, which keeps the expected lists independent of how the body is
    // cut into pieces.
    void didReceiveResponse(UrlConnection& connection) override
    {
        events.append(QStringLiteral("response %1").arg(connection.statusCode()));
        buffer.clear();
    }
    void didReceiveData(UrlConnection&, const QByteArray& data) override { buffer += data; }
    void didFailWithError(UrlConnection&, const NetworkError& failure) override
    {
        events.append(QStringLiteral("failed"));
        error = failure;
        ended = true;
    }
    void didFinishLoading(UrlConnection&) override
    {
        events.append(QStringLiteral("finished"));
        ended = true;
    }

    QStringList events;
    QByteArray buffer;
    NetworkError error;
    bool ended = false;
};

class UrlConnectionTest : public ::testing::Test {
protected:
    QUrl at(const char* path) const { return server.baseUrl().resolved(QUrl(QString::fromLatin1(path))); }

    GalleryTestServer server;
    // Shared with the connection while that runs; the cancel test reads the use count to see when
    // it is let go.
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(UrlConnectionTest, PostsTheFormBodyAndHandsOnTheAnswer)
{
    server.setAnswer("/form", {QByteArrayLiteral("42\n")});
    ASSERT_TRUE(UrlConnection::start(UrlRequest::formPost(at("/form"), "a=1&b=%26"), recorder));
    ASSERT_TRUE(waitUntil([&] { return recorder->ended; }));

    // The whole list is compared, so a second response or an end reported twice would fail as
    // well.
    EXPECT_EQ(recorder->events, (QStringList{QStringLiteral("response 200"), QStringLiteral("finished")}));
    EXPECT_EQ(recorder->buffer, QByteArray("42\n"));
    ASSERT_EQ(server.requests().size(), 1);
    const testing_support::RecordedRequest sent = server.requests().at(0);
    EXPECT_EQ(sent.method, QByteArray("POST"));
    EXPECT_EQ(sent.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    // The escaped ampersand has to arrive as %26. Decoded on the way, it would read as a separator
    // between fields.
    EXPECT_EQ(sent.body, QByteArray("a=1&b=%26"));
}

TEST_F(UrlConnectionTest, AnErrorPageIsAnAnswerNotAFailure)
{
    server.setAnswer("/broken", {QByteArrayLiteral("<html>Internal error</html>"), 500});
    ASSERT_TRUE(UrlConnection::start(UrlRequest::formPost(at("/broken"), "x=1"), recorder));
    ASSERT_TRUE(waitUntil([&] { return recorder->ended; }));

    // Status 500 takes the same path as 200. Telling the two apart is left to the delegate, which
    // can read statusCode.
    EXPECT_EQ(recorder->events, (QStringList{QStringLiteral("response 500"), QStringLiteral("finished")}));
    EXPECT_EQ(recorder->buffer, QByteArray("<html>Internal error</html>"));
}

TEST_F(UrlConnectionTest, ARedirectLeavesOnlyTheFinalAnswer)
{
    server.setAnswer("/moved", {QByteArrayLiteral("<html>Moved</html>"), 302, QByteArrayLiteral("text/html"), false,
                                {QByteArrayLiteral("Location: /final")}});
    server.setAnswer("/final", {QByteArrayLiteral("1")});
    ASSERT_TRUE(UrlConnection::start(UrlRequest::formPost(at("/moved"), "x=1"), recorder));
    ASSERT_TRUE(waitUntil([&] { return recorder->ended; }));
    // Only the last event is checked, so the test does not settle whether the 302 itself is
    // reported. The buffer shows that none of its page is left in the final body.
    EXPECT_EQ(recorder->events.last(), QStringLiteral("finished"));
    EXPECT_EQ(recorder->buffer, QByteArray("1"));
    EXPECT_EQ(server.requestsTo("/final").size(), 1);
}

TEST_F(UrlConnectionTest, AServerThatNeverAnswersTimesOutOnTheClock)
{
    platform::ManualClock clock;
    server.setAnswer("/silent", {{}, 200, {}, true});
    ASSERT_TRUE(UrlConnection::start(UrlRequest::formPost(at("/silent"), "x=1"), recorder));
    // The request must have reached the server before the clock moves; otherwise the test could
    // time a connection still being set up.
    ASSERT_TRUE(waitUntil([&] { return server.heldConnections() == 1; }));

    // One second short of the time-out nothing may happen, and the next second completes it
    // exactly. The failure is checked with no further wait, so it has to be reported by the time
    // advance returns.
    clock.advance(UrlRequest::defaultTimeout - 1);
    EXPECT_FALSE(recorder->ended);
    clock.advance(1);
    EXPECT_EQ(recorder->events, QStringList{QStringLiteral("failed")});
    EXPECT_EQ(recorder->error.code, QNetworkReply::TimeoutError);
}

TEST_F(UrlConnectionTest, ARefusedConnectionFails)
{
    QTcpServer closed;
    // Port 0 lets the system pick a free port. Once the listener is closed nobody accepts there,
    // so the connection is refused at once.
    closed.listen(QHostAddress::LocalHost, 0);
    const QUrl nobody(QStringLiteral("http://127.0.0.1:%1/x").arg(closed.serverPort()));
    closed.close();

    ASSERT_TRUE(UrlConnection::start(UrlRequest::formPost(nobody, "x=1"), recorder));
    ASSERT_TRUE(waitUntil([&] { return recorder->ended; }));
    EXPECT_EQ(recorder->events, QStringList{QStringLiteral("failed")});
    EXPECT_EQ(recorder->error.code, QNetworkReply::ConnectionRefusedError);
}

TEST_F(UrlConnectionTest, OnlyWebAddressesGetAConnection)
{
    // In order: a local file, another protocol, text without a scheme, and http without a host.
    // Each is turned down by start itself with a null pointer.
    for (const char* address : {"file:///etc/passwd", "ftp://127.0.0.1/x", "not an address", "http:///nohost"})
        EXPECT_EQ(UrlConnection::start(UrlRequest::formPost(QUrl(QString::fromLatin1(address)), "x"), recorder), nullptr)
            << address;
}

TEST_F(UrlConnectionTest, ACancelledConnectionReportsNothingAndLetsItsDelegateGo)
{
    server.setAnswer("/silent", {{}, 200, {}, true});
    UrlConnection* connection = UrlConnection::start(UrlRequest::formPost(at("/silent"), "x=1"), recorder);
    ASSERT_TRUE(connection);
    ASSERT_TRUE(waitUntil([&] { return server.heldConnections() == 1; }));
    // One reference belongs to the fixture and one to the running connection.
    EXPECT_EQ(recorder.use_count(), 2);

    connection->cancel();
    EXPECT_EQ(recorder.use_count(), 1);
    // Gives a report that was queued before the cancel its chance to arrive, so that the empty
    // list means something.
    QCoreApplication::processEvents();
    EXPECT_TRUE(recorder->events.isEmpty());
}

}  // namespace
