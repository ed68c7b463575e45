// Every request of the app's network managers, whoever sends it, against servers that
// drip, flood or redirect elsewhere.
#include <gtest/gtest.h>

#include <QFile>

#include "support/DripClock.h"
#include "support/GalleryTestServer.h"
#include "support/TestDirs.h"
#include "support/WaitUntil.h"
#include "platform/dispatch/Clock.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/Reachability.h"
#include "platform/net/UrlConnection.h"

namespace {

using platform::net::HttpAnswer;
using platform::net::HttpClient;
using platform::net::HttpOperation;
using platform::net::NetworkError;
using platform::net::TransferLimits;
using platform::net::UrlConnection;
using platform::net::UrlConnectionDelegate;
using platform::net::UrlRequest;
using testing_support::CannedAnswer;
using testing_support::GalleryTestServer;
using testing_support::waitUntil;

// How one request ended, sent either way.
struct Ending {
    bool ended = false;
    bool failed = false;
    NetworkError error;
    qint64 received = 0;  // answer bytes handed to the requester
};

// The reports go straight into the test's Ending through a reference, while the connection holds
// the collector by shared pointer. The Ending therefore has to outlive the connection.
class Collector : public UrlConnectionDelegate {
public:
    explicit Collector(Ending& ending) : m_ending(ending) {}
    void didReceiveResponse(UrlConnection&) override {}
    void didReceiveData(UrlConnection&, const QByteArray& data) override { m_ending.received += data.size(); }
    void didFailWithError(UrlConnection&, const NetworkError& error) override
    {
        // The braces build a whole new Ending before the assignment, so the byte count read from
        // the old one survives the failure.
        m_ending = {true, true, error, m_ending.received};
    }
    void didFinishLoading(UrlConnection&) override { m_ending.ended = true; }

private:
    Ending& m_ending;
};

class TransferLimitsTest : public ::testing::Test {
protected:
    QUrl at(const char* path) const { return server.baseUrl().resolved(QUrl(QString::fromLatin1(path))); }

    // A failed ASSERT leaves only this helper and not the calling test, which then runs on with an
    // ending that never comes.
    void post(const char* path) { ASSERT_TRUE(UrlConnection::start(UrlRequest::formPost(at(path), "x=1"), std::make_shared<Collector>(ending))); }

    // Sends the file through HttpClient and turns both outcomes into the same Ending that
    // Collector fills. The handlers are attached before the operation is queued, so no outcome can
    // come ahead of them. Bytes are counted only from a completed answer; an error leaves received
    // at 0.
    void upload(const QString& file)
    {
        HttpOperation* operation = client.multipartOperationWithPath(
            QStringLiteral("upload/galleryUploadiOS.php"), {{QStringLiteral("pro"), QStringLiteral("1")}},
            {{QStringLiteral("Filedata"), file, QStringLiteral("clip.mp4"), QStringLiteral("application/octet-stream")}});
        operation->onCompletion([this](const HttpAnswer& answer) {
            ending.ended = true;
            ending.received = answer.body.size();
        });
        operation->onError([this](const NetworkError& error) { ending = {true, true, error, 0}; });
        client.enqueueOperation(operation);
    }

    // Resizing gives the file its length without writing any content. The size is part of the
    // name, so movies of different sizes can share the folder: 5 gives clip5.mp4.
    QString writeMovie(qint64 size)
    {
        QFile movie(dir.filePath(QStringLiteral("clip%1.mp4").arg(size)));
        EXPECT_TRUE(movie.open(QIODevice::WriteOnly));
        EXPECT_TRUE(movie.resize(size));
        return movie.fileName();
    }

    // Moves the clock on in steps of 5 seconds while the server keeps dripping, and hands the
    // helper a check of whether the request has ended.
    void dripFor(platform::ManualClock& clock, double seconds)
    {
        ASSERT_TRUE(testing_support::advanceWhileDripping(clock, server, seconds, [&] { return ending.ended; }, step));
    }

    // Also the tolerance of the deadline tests: they look one step before the deadline and one
    // step after it.
    static constexpr double step = 5.0;
    static constexpr int dripMs = 2;
    // Declared ahead of client, which takes the server's address and a pointer to reachability
    // when it is constructed.
    GalleryTestServer server;
    platform::net::Reachability reachability{true};
    HttpClient client{server.baseUrl(), &reachability};
    Ending ending;
    testing_support::ScratchDir dir;
};

TEST_F(TransferLimitsTest, ADrippingAnswerEndsAtTheDeadline)
{
    // The clock is not passed to the request, yet the time-outs follow it, so it has to exist
    // before post is called.
    platform::ManualClock clock;
    // A streamed length of 2^40 bytes, one tebibyte, cannot run out during the test, so only a
    // limit on the requester's side can end the transfer.
    server.setAnswer("/drip", {QByteArrayLiteral("["), 200, {}, false, {}, qint64(1) << 40, dripMs});
    post("/drip");
    // 3 is the length of the body "x=1" that post sends.
    const double deadline = TransferLimits::deadlineFor(3);
    dripFor(clock, deadline - step);
    EXPECT_FALSE(ending.ended) << "the time-out of silence ended it: " << ending.error.description.toStdString();
    // Two steps carry the clock from 5 seconds before the deadline to 5 seconds after it.
    dripFor(clock, 2 * step);
    EXPECT_TRUE(ending.failed);
    EXPECT_EQ(ending.error.code, QNetworkReply::TimeoutError);
    // A silent server also ends in TimeoutError, so the wording is what shows that the limit on
    // the whole transfer fired.
    EXPECT_TRUE(ending.error.description.contains(QLatin1String("did not end"))) << ending.error.description.toStdString();
}

TEST_F(TransferLimitsTest, AnUploadsDeadlineGrowsWithItsFile)
{
    // 2 MiB, or 2097152 bytes. The multipart body is somewhat longer than the file, and whatever
    // time that adds has to fit into the one step allowed past the deadline.
    const qint64 size = 2 * 1024 * 1024;
    const QString movie = writeMovie(size);
    platform::ManualClock clock;
    server.setAnswer("/upload/galleryUploadiOS.php", {QByteArrayLiteral("4"), 200, {}, false, {}, qint64(1) << 40, dripMs});
    upload(movie);
    // The file's share of the deadline: its size at the lowest rate worth waiting for.
    const double deadline = TransferLimits::deadlineFor(size);
    EXPECT_GE(deadline, TransferLimits::baseDeadline + double(size) / TransferLimits::minimumUploadRate);
    dripFor(clock, deadline - step);
    EXPECT_FALSE(ending.ended) << ending.error.description.toStdString();
    dripFor(clock, 2 * step);
    EXPECT_TRUE(ending.failed);
    EXPECT_EQ(ending.error.code, QNetworkReply::TimeoutError);
}

TEST_F(TransferLimitsTest, AnOversizedAnswerIsRefusedWhileItComes)
{
    const qint64 flood = 8 * TransferLimits::maxAnswerBytes;
    server.setAnswer("/flood", {QByteArrayLiteral("["), 200, {}, false, {}, flood});
    server.setAnswer("/upload/galleryUploadiOS.php", {QByteArrayLiteral("["), 200, {}, false, {}, flood});
    const QString movie = writeMovie(5);
    for (const bool throughTheClient : {false, true}) {
        // Without the reset, the second round would find ended still true from the first and check
        // the old outcome.
        ending = {};
        // The server's count runs on across both rounds, so each round measures only its own
        // difference.
        const qint64 streamedBefore = server.streamedBytes();
        if (throughTheClient)
            upload(movie);
        else
            post("/flood");
        ASSERT_TRUE(waitUntil([&] { return ending.ended; }));
        EXPECT_TRUE(ending.failed) << throughTheClient;
        EXPECT_EQ(ending.error.code, QNetworkReply::UnknownContentError) << ending.error.description.toStdString();
        // Leaves 1 MiB of room above the limit. This bears on the direct connection only, because
        // upload reports 0 bytes after an error.
        EXPECT_LE(ending.received, TransferLimits::maxAnswerBytes + 1024 * 1024);
        // Cut off while it came: far less than the whole answer went out.
        EXPECT_LT(server.streamedBytes() - streamedBefore, flood / 2) << throughTheClient;
    }
}

TEST_F(TransferLimitsTest, NoBodyFollowsARedirectToAnotherOrigin)
{
    GalleryTestServer elsewhere;
    // The second server listens at an address of its own, which makes it another origin. Status
    // 307 tells a client to repeat the same method and body, so following it would hand the form
    // or the movie to that server.
    const QByteArray location = "Location: " + elsewhere.baseUrl().toEncoded() + "/upload/login.php";
    server.setAnswer("/upload/login.php", {{}, 307, {}, false, {location}});
    server.setAnswer("/upload/galleryUploadiOS.php", {{}, 307, {}, false, {location}});
    const QString movie = writeMovie(5);
    for (const bool throughTheClient : {false, true}) {
        ending = {};
        if (throughTheClient)
            upload(movie);
        else
            post("/upload/login.php");
        ASSERT_TRUE(waitUntil([&] { return ending.ended; }));
        EXPECT_TRUE(ending.failed) << throughTheClient;
        EXPECT_EQ(ending.error.code, QNetworkReply::InsecureRedirectError) << throughTheClient;
    }
    // Stricter than the test's name: no request at all may arrive there, not even one without a
    // body.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

}  // namespace
