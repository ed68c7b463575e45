/*
 * Sends requests through HttpClient to a gallery server run by the test and compares what the
 * server recorded with what the operation's handlers heard. A request test makes an operation,
 * lets Outcome listen to it, enqueues it and then runs waitUntil until the operation has ended or
 * the server holds its connection. Reachability and the manual clock are set by hand, so freezing
 * and timeouts are tested without a real outage or a long wait.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QPointer>
#include <QRandomGenerator>

#include "support/GalleryTestServer.h"
#include "support/TestDirs.h"
#include "support/WaitUntil.h"
#include "platform/dispatch/Clock.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"

namespace {

using platform::net::HttpAnswer;
using platform::net::HttpClient;
using platform::net::HttpOperation;
using platform::net::NetworkError;
using platform::net::Reachability;
using testing_support::GalleryTestServer;
using testing_support::waitUntil;

// What the handlers of one operation heard.
struct Outcome {
    // The handlers capture this, so the Outcome must stay in place and outlive the operation's
    // callbacks. Listening comes before enqueueing so that no answer or error is missed.
    void listen(HttpOperation* operation)
    {
        operation->onCompletion([this](const HttpAnswer& a) {
            answer = a;
            completed = true;
        });
        operation->onError([this](const NetworkError& e) {
            error = e;
            failed = true;
        });
        operation->onUploadProgress([this](qint64 sent, qint64 total) { progress.append({sent, total}); });
    }
    bool ended() const { return completed || failed; }

    bool completed = false;
    bool failed = false;
    HttpAnswer answer;
    NetworkError error;
    QList<std::pair<qint64, qint64>> progress;
};

class HttpClientTest : public ::testing::Test {
protected:
    // Order matters: client is built from the server's address and a pointer to reachability, so
    // both must be declared before it; they are also destroyed after it.
    GalleryTestServer server;
    Reachability reachability{true};
    HttpClient client{server.baseUrl(), &reachability};
    Outcome outcome;
};

TEST_F(HttpClientTest, JoinsPathsToTheHostWithOneSlash)
{
    // The base ends in a slash and the second path begins with one; joining them may neither
    // double the slash nor drop the base folder. Plain URL resolution of /upload/x.php would lose
    // /base.
    HttpClient withBase(QUrl(QStringLiteral("https://gallery.example/base/")), &reachability);
    EXPECT_EQ(withBase.urlForPath(QStringLiteral("upload/x.php")).toString(), QStringLiteral("https://gallery.example/base/upload/x.php"));
    EXPECT_EQ(withBase.urlForPath(QStringLiteral("/upload/x.php")).toString(), QStringLiteral("https://gallery.example/base/upload/x.php"));
    HttpClient bare(QUrl(QStringLiteral("https://gallery.example")), &reachability);
    EXPECT_EQ(bare.urlForPath(QStringLiteral("upload/x.php")).toString(), QStringLiteral("https://gallery.example/upload/x.php"));
}

TEST_F(HttpClientTest, FormOperationEncodesItsFieldsIntoTheBody)
{
    server.setAnswer("/upload/sendSubscription.php", {QByteArrayLiteral("7")});
    HttpOperation* operation = client.operationWithPath(
        QStringLiteral("upload/sendSubscription.php"),
        {{QStringLiteral("username"), QStringLiteral("a&b c")}, {QStringLiteral("mode"), QStringLiteral("normal")}});
    outcome.listen(operation);
    client.enqueueOperation(operation);
    ASSERT_TRUE(waitUntil([&] { return outcome.ended(); }));

    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(outcome.answer.text(), QStringLiteral("7"));
    ASSERT_EQ(server.requests().size(), 1);
    // The & inside the user name becomes %26 and the space becomes +, leaving the bare & as the
    // field separator.
    EXPECT_EQ(server.requests().at(0).body, QByteArray("username=a%26b+c&mode=normal"));
    EXPECT_EQ(server.requests().at(0).headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
}

TEST_F(HttpClientTest, MultipartOperationSendsTheFileWholeWithProgress)
{
    testing_support::ScratchDir dir;
    // 3 MiB plus 17 bytes, 3145745 in all, so the file is no round multiple of a buffer size and a
    // lost tail would show. The fixed seed 7 makes the bytes the same in each run.
    QByteArray movie(3 * 1024 * 1024 + 17, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& byte : movie)
        byte = char(generator.bounded(256));
    QFile file(dir.filePath(QStringLiteral("clip.mp4")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(movie);
    file.close();

    HttpOperation* operation = client.multipartOperationWithPath(
        QStringLiteral("upload/galleryUploadiOS.php"), {{QStringLiteral("title"), QStringLiteral("Sea \"view\"")}},
        {{QStringLiteral("file"), file.fileName(), QStringLiteral("clip.mp4"), QStringLiteral("video/mp4")}});
    outcome.listen(operation);
    client.enqueueOperation(operation);
    ASSERT_TRUE(waitUntil([&] { return outcome.ended(); }));

    ASSERT_TRUE(outcome.completed);
    const QByteArray body = server.requests().at(0).body;
    EXPECT_TRUE(server.requests().at(0).headers.value("content-type").startsWith("multipart/form-data; boundary="));
    EXPECT_TRUE(body.contains("name=\"title\"\r\n\r\nSea \"view\"\r\n"));
    EXPECT_TRUE(body.contains("name=\"file\"; filename=\"clip.mp4\""));
    EXPECT_TRUE(body.contains(movie));
    ASSERT_FALSE(outcome.progress.isEmpty());
    EXPECT_EQ(outcome.progress.last().first, outcome.progress.last().second);
    // The total counts the whole body, with boundaries, part headers and the title field, so it
    // exceeds the file's size.
    EXPECT_GT(outcome.progress.last().second, qint64(movie.size()));
}

TEST_F(HttpClientTest, AMissingFileIsAnErrorAndNothingIsSent)
{
    HttpOperation* operation = client.multipartOperationWithPath(
        QStringLiteral("upload/x.php"), {},
        {{QStringLiteral("file"), QStringLiteral("/nonexistent/clip.mp4"), QStringLiteral("clip.mp4"), QStringLiteral("video/mp4")}});
    outcome.listen(operation);
    // The operation is enqueued as usual; the missing file is reported through onError, with its
    // path in the description, and no request reaches the server.
    client.enqueueOperation(operation);
    ASSERT_TRUE(waitUntil([&] { return outcome.ended(); }));
    EXPECT_TRUE(outcome.failed);
    EXPECT_TRUE(outcome.error.description.contains(QLatin1String("/nonexistent/clip.mp4")));
    EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(HttpClientTest, FreezableOperationWaitsUntilTheHostIsReachable)
{
    reachability.setReachable(false);
    HttpOperation* held = client.operationWithPath(QStringLiteral("upload/a.php"), {{QStringLiteral("n"), QStringLiteral("1")}});
    held->setFreezable(true);
    outcome.listen(held);
    client.enqueueOperation(held);
    Outcome plain;
    // The second operation isn't freezable and goes out although reachability says no. Its end
    // shows that the client has had time to work, so the held one's absence at the server means
    // something.
    HttpOperation* unfrozen = client.operationWithPath(QStringLiteral("upload/b.php"), {});
    plain.listen(unfrozen);
    client.enqueueOperation(unfrozen);

    ASSERT_TRUE(waitUntil([&] { return plain.ended(); }));
    EXPECT_EQ(client.frozenOperations(), QList<HttpOperation*>{held});
    EXPECT_TRUE(server.requestsTo("/upload/a.php").isEmpty());

    // Becoming reachable releases the held operation with no second enqueue, and it is sent
    // exactly once.
    reachability.setReachable(true);
    ASSERT_TRUE(waitUntil([&] { return outcome.ended(); }));
    EXPECT_TRUE(outcome.completed);
    EXPECT_EQ(server.requestsTo("/upload/a.php").size(), 1);
    EXPECT_TRUE(client.frozenOperations().isEmpty());
}

TEST_F(HttpClientTest, ASilentServerTimesOutAfterThirtySeconds)
{
    platform::ManualClock clock;
    // The last field, true, makes the server take the request and hold the connection without
    // answering.
    server.setAnswer("/upload/a.php", {{}, 200, {}, true});
    HttpOperation* operation = client.operationWithPath(QStringLiteral("upload/a.php"), {});
    outcome.listen(operation);
    client.enqueueOperation(operation);
    ASSERT_TRUE(waitUntil([&] { return server.heldConnections() == 1; }));

    // Time moves by hand: one unit short of the limit nothing may have ended, and one more must
    // end it. The check follows with no wait, so the error has to be delivered within advance.
    clock.advance(HttpClient::defaultTimeout - 1);
    EXPECT_FALSE(outcome.ended());
    clock.advance(1);
    EXPECT_TRUE(outcome.failed);
    EXPECT_EQ(outcome.error.code, QNetworkReply::TimeoutError);
}

TEST_F(HttpClientTest, ACancelledOperationRunsNoHandler)
{
    server.setAnswer("/upload/a.php", {{}, 200, {}, true});
    HttpOperation* running = client.operationWithPath(QStringLiteral("upload/a.php"), {});
    // QPointer turns null when the object is deleted, which the raw pointer cannot tell.
    QPointer<HttpOperation> operation = running;
    outcome.listen(running);
    client.enqueueOperation(running);
    ASSERT_TRUE(waitUntil([&] { return server.heldConnections() == 1; }));
    running->cancel();
    EXPECT_EQ(running->state(), HttpOperation::State::Cancelled);
    // A cancelled operation is deleted later through the event queue, and this delivers that event
    // now. The state is read before it, since running dangles afterwards.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(operation.isNull());
    EXPECT_FALSE(outcome.ended());
}

// Names with a double quote, a backslash and letters beyond ASCII, read back by a
// multipart parser that is not ours: python3's email package.
TEST_F(HttpClientTest, MultipartNamesReadBackWithAnotherParser)
{
    testing_support::ScratchDir dir;
    QFile file(dir.filePath(QStringLiteral("clip.txt")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("moving pictures");
    file.close();
    const QString fieldName = QStringLiteral("ti\"tle\\x \u00e9t\u00e9");
    const QString fieldValue = QStringLiteral("Sea \u65e5\u843d");
    const QString fileField = QStringLiteral("fi\\le\"");
    const QString fileName = QStringLiteral("my \"best\" \\ clip \u00fc\u65e5.mp4");
    HttpOperation* operation = client.multipartOperationWithPath(QStringLiteral("upload/galleryUploadiOS.php"),
                                                                 {{fieldName, fieldValue}},
                                                                 {{fileField, file.fileName(), fileName, QStringLiteral("text/plain")}});
    outcome.listen(operation);
    client.enqueueOperation(operation);
    ASSERT_TRUE(waitUntil([&] { return outcome.ended(); }, testing_support::shortBound));
    ASSERT_TRUE(outcome.completed);

    // The request as a MIME message: its content type, then its body.
    const testing_support::RecordedRequest request = server.requests().at(0);
    QFile message(dir.filePath(QStringLiteral("request.eml")));
    ASSERT_TRUE(message.open(QIODevice::WriteOnly));
    // The blank line ends the header block; the parser needs the boundary named in the content
    // type to find the parts.
    message.write("Content-Type: " + request.headers.value("content-type") + "\r\n\r\n" + request.body);
    message.close();
    // Prints one [name, filename, payload] list per part as JSON. The bytes are decoded as UTF-8
    // first, so that letters beyond ASCII reach the parser as text.
    const QString script = QStringLiteral(
        "import email, email.policy, json, sys\n"
        "text = open(sys.argv[1], 'rb').read().decode('utf-8')\n"
        "form = email.message_from_string(text, policy=email.policy.HTTP)\n"
        "print(json.dumps([[p.get_param('name', header='content-disposition'), p.get_filename(),\n"
        "                   p.get_payload()] for p in form.iter_parts()]))\n");
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), script, message.fileName()});
    ASSERT_TRUE(python.waitForFinished(30000)) << "python3 did not run";
    ASSERT_EQ(python.exitCode(), 0) << python.readAllStandardError().toStdString();
    const QJsonArray parts = QJsonDocument::fromJson(python.readAllStandardOutput()).array();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts.at(0).toArray().at(0).toString(), fieldName);
    // A plain field has no filename: Python's None is printed as null.
    EXPECT_TRUE(parts.at(0).toArray().at(1).isNull());
    EXPECT_EQ(parts.at(0).toArray().at(2).toString(), fieldValue);
    EXPECT_EQ(parts.at(1).toArray().at(0).toString(), fileField);
    EXPECT_EQ(parts.at(1).toArray().at(1).toString(), fileName);
    EXPECT_EQ(parts.at(1).toArray().at(2).toString(), QStringLiteral("moving pictures"));
}

}  // namespace
