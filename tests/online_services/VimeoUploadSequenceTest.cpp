/*
 * Drives whole movie uploads against the local Vimeo test service and compares what the service
 * logged, what the server received and what a recording screen was told. The fixture gives the
 * signer its token directly, so no sign-in is needed. A typical test alters the service's answers,
 * starts the sequence and waits until the screen reports an end. Some build a further
 * VimeoTestService on the same server, whose handlers take over the paths and whose call list
 * starts empty. The last two tests check REST addresses and signing without a server.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QNetworkRequest>
#include <QOAuth1Signature>

#include "VimeoTestService.h"
#include "online/MorvikVimeoService.h"
#include "online/MorvikVimeoUploadSequence.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/OAuthSigner.h"
#include "support/TestDirs.h"
#include "support/WaitUntil.h"

using testing_support::ScratchDir;
using testing_support::ServiceReply;
using testing_support::ServiceRequest;
using testing_support::ServiceTestServer;
using testing_support::VimeoTestService;
using testing_support::waitUntil;

namespace {

// The '&' and '=' would split the query if sent unescaped, and the accented and Japanese letters
// take several UTF-8 bytes each.
const QString oddTitle = QStringLiteral("Sunset & sea = calm \u00e9t\u00e9 \u65e5\u843d");
// Adds a line break, a '+' that must not turn into a space, and a '%' that must itself be escaped.
const QString oddDescription = QStringLiteral("Two lines\nwith a+b=c & 100% \u00fcber");

// Stands for the screen: what the sequence asked of it, in order.
struct ScreenRecord : MorvikVimeoUploadSequenceDelegate {
    QStringList events;
    // Kept apart from events because the number of progress reports varies, while events is
    // compared exactly.
    QList<double> fractions;
    std::optional<QString> errorText;
    // Set by each of the four callbacks that end a run. A test that reuses the screen has to reset
    // it first, or the next wait would return at once on the old end.
    bool ended = false;

    void clearFeedback() override { events.append(QStringLiteral("clear")); }
    void createUploadProgressDialog() override { events.append(QStringLiteral("panel")); }
    void showUploadProgress(double fraction) override { fractions.append(fraction); }
    // An empty optional stands for the generic failure; only the quota failure is expected to
    // bring a text.
    void handleErrorWithText(const std::optional<QString>& text) override
    {
        events.append(QStringLiteral("failed"));
        errorText = text;
        ended = true;
    }
    void showSuccessAlert() override
    {
        events.append(QStringLiteral("success"));
        ended = true;
    }
    void authorisationRefused() override
    {
        events.append(QStringLiteral("refused"));
        ended = true;
    }
    void serviceFailed() override
    {
        events.append(QStringLiteral("service failed"));
        ended = true;
    }
};

void writeMovie(const QString& path, qint64 size)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    QByteArray bytes(int(size), '\0');
    // The pattern repeats every 253 bytes (11, 48, 85 and so on), which does not line up with
    // power-of-two buffers, so a lost or swapped block shows up when the bodies are compared.
    for (qint64 i = 0; i < size; ++i)
        bytes[int(i)] = char((i * 37 + 11) % 253);
    file.write(bytes);
}

// Serves both as the expected order and as the list of points at which other tests make the
// service fail or hang. Five entries are REST calls; "upload" is the PUT of the movie.
const QStringList wholeSequence{"vimeo.videos.upload.getQuota", "vimeo.videos.upload.getTicket", "upload",
                                "vimeo.videos.upload.complete", "vimeo.videos.setTitle", "vimeo.videos.setDescription"};

class VimeoUploadSequenceTest : public ::testing::Test {
protected:
    VimeoUploadSequenceTest()
        : vimeo(server),
          signer(QString::fromLatin1(VimeoTestService::consumerKey), QString::fromLatin1(VimeoTestService::consumerSecret)),
          sequence(&screen)
    {
        // These are the credentials the service checks REST and upload signatures against.
        signer.setTokenCredentials(QString::fromLatin1(VimeoTestService::accessToken),
                                   QString::fromLatin1(VimeoTestService::accessSecret));
        sequence.setServiceBase(server.baseUrl());
        moviePath = dir.filePath(QStringLiteral("clip.mp4"));
        writeMovie(moviePath, movieSize);
    }

    void start() { sequence.getQuotaHandler(&signer, {moviePath, oddTitle, oddDescription}); }
    bool runToEnd() { return waitUntil([&] { return screen.ended; }); }
    // Writes the maximum as a JSON string, as the service's default answer does: 204800 becomes
    // "max":"204800".
    QByteArray quotaOf(qint64 maximum) const
    {
        return R"({"user":{"upload_space":{"max":")" + QByteArray::number(maximum) + R"("}}})";
    }

    // 204800 bytes, the figure that also appears as text in the log checks and in the unquoted
    // quota case.
    static constexpr qint64 movieSize = 200 * 1024;
    // Declaration order matters: vimeo registers with server, and sequence takes a pointer to
    // screen, so server and screen must be built first and destroyed later.
    ServiceTestServer server;
    VimeoTestService vimeo;
    platform::net::OAuthSigner signer;
    ScreenRecord screen;
    MorvikVimeoUploadSequence sequence;
    ScratchDir dir;
    QString moviePath;
};

TEST_F(VimeoUploadSequenceTest, EveryCallSignedInOrderEndingInSuccess)
{
    // Created before start() so that it also catches the lines logged at the start of the
    // sequence.
    platform::LogCapture log;
    start();
    ASSERT_TRUE(runToEnd());

    EXPECT_EQ(vimeo.calls(), wholeSequence);
    EXPECT_EQ(vimeo.badSignatures(), 0);
    EXPECT_EQ(vimeo.signedRequests(), wholeSequence.size());
    EXPECT_EQ(screen.events, (QStringList{"clear", "panel", "success"}));
    EXPECT_FALSE(sequence.isRunning());
    EXPECT_EQ(sequence.ticketId(), QStringLiteral("t-77"));
    EXPECT_EQ(sequence.videoId(), QStringLiteral("4242"));

    // value(0) gives an empty request when none arrived, so the checks below fail instead of
    // reading past the end.
    const auto upload = server.requestsTo(VimeoTestService::uploadPath).value(0);
    EXPECT_EQ(upload.headers.value("content-type"), "video/mp4");
    EXPECT_EQ(upload.headers.value("content-length"), QByteArray::number(movieSize));
    QFile movie(moviePath);
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE so that a mismatch does not print both 200 KiB bodies.
    EXPECT_TRUE(upload.body == movie.readAll());

    const auto rest = server.requestsTo(VimeoTestService::restPath);
    // Stops the test here because the lines below index up to rest[4]. The order is quota, ticket,
    // complete, title, description.
    ASSERT_EQ(rest.size(), 5);
    for (const auto& request : rest) {
        EXPECT_TRUE(request.target.startsWith("/api/rest/v2?format=json&method=")) << request.target.constData();
    }
    EXPECT_EQ(rest[1].query.queryItemValue(QStringLiteral("upload_method")), QStringLiteral("streaming"));
    EXPECT_EQ(rest[2].query.queryItemValue(QStringLiteral("ticket_id")), QStringLiteral("t-77"));
    EXPECT_EQ(rest[2].query.queryItemValue(QStringLiteral("filename")), QStringLiteral("movie.mov"));
    EXPECT_EQ(rest[3].query.queryItemValue(QStringLiteral("video_id")), QStringLiteral("4242"));
    // Every character of the texts outside the unreserved set arrives escaped, and decodes unchanged.
    EXPECT_TRUE(rest[3].target.endsWith("&title=" + QUrl::toPercentEncoding(oddTitle))) << rest[3].target.constData();
    // Compares the raw target and not the decoded query, since decoding would hide a wrong escape.
    EXPECT_TRUE(rest[4].target.endsWith("&description=" + QUrl::toPercentEncoding(oddDescription)));
    // The 7 skips the length of "&title=".
    EXPECT_EQ(QString::fromUtf8(QByteArray::fromPercentEncoding(rest[3].target.mid(rest[3].target.indexOf("&title=") + 7))),
              oddTitle);

    ASSERT_FALSE(screen.fractions.isEmpty());
    EXPECT_EQ(screen.fractions.last(), 1.0);
    // Progress may repeat a value but not go back, and the count below requires that 1.0 is
    // reported exactly once.
    EXPECT_TRUE(std::is_sorted(screen.fractions.begin(), screen.fractions.end()));
    EXPECT_EQ(std::count(screen.fractions.begin(), screen.fractions.end(), 1.0), 1);

    for (const char* line : {"Quota response", "Quota is 1000000000", "Video size is 204800", "I got a Vimeo ticket",
                             "Setting video metadata", "Upload completed, great !"})
        EXPECT_TRUE(log.contains(QString::fromLatin1(line))) << line;
    // arg() fills both places with the same number, giving "204800 / 204800".
    EXPECT_TRUE(log.contains(QStringLiteral("%1 / %1").arg(movieSize)));
    EXPECT_TRUE(log.contains(QStringLiteral("completed upload, now the rest state 200, ")));
    for (const QString& line : log.lines()) {
        // Checks every captured line, so a signed address or header written to the log anywhere in
        // the sequence would fail the test.
        for (const char* secret : {VimeoTestService::accessToken, VimeoTestService::accessSecret, VimeoTestService::consumerSecret})
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
    }
}

TEST_F(VimeoUploadSequenceTest, QuotaBoundsTheMovieSize)
{
    // A quota equal to the size is enough and one byte less is not. The maximum may be a string or
    // a number, a missing or unreadable one counts as exceeded, and 5 GiB (5368709120) must be
    // accepted although it does not fit in 32 bits.
    const struct {
        QByteArray answer;
        bool goesOn;
    } cases[] = {
        {quotaOf(movieSize), true},
        {quotaOf(movieSize - 1), false},
        {R"({"user":{"upload_space":{"max":204800}}})", true},
        {R"({"user":{"upload_space":{}}})", false},
        {"not json", false},
        {quotaOf(5LL * 1024 * 1024 * 1024), true},
    };
    for (const auto& c : cases) {
        // Assigns new contents to the same object, so the pointer held by sequence still points at
        // it.
        screen = {};
        vimeo.setQuota(c.answer);
        // The service's call list grows across the cases, so a new ticket request shows only as a
        // rise in this count.
        const int ticketsBefore = int(vimeo.calls().count(QStringLiteral("vimeo.videos.upload.getTicket")));
        start();
        ASSERT_TRUE(runToEnd()) << c.answer.constData();
        const bool ticketAsked = vimeo.calls().count(QStringLiteral("vimeo.videos.upload.getTicket")) > ticketsBefore;
        EXPECT_EQ(ticketAsked, c.goesOn) << c.answer.constData();
        if (!c.goesOn) {
            EXPECT_EQ(screen.events.last(), QStringLiteral("failed"));
            EXPECT_EQ(screen.errorText, QStringLiteral("Your Vimeo account quota is exceeded."));
        }
    }
}

TEST_F(VimeoUploadSequenceTest, EmptyTicketOrVideoIdEndsInTheGenericFailure)
{
    const QByteArray endpoint = vimeo.uploadEndpoint().toString().toUtf8();
    // The first three tickets lack a usable id or endpoint and must stop the run before the
    // upload. The last two are good, but the completion has an empty video id or is an array
    // instead of an object, so the run gets as far as the complete call.
    const struct {
        QByteArray ticket;
        QByteArray completion;
        const char* lastCall;
    } cases[] = {
        {"{}", R"({"ticket":{"video_id":"1"}})", "vimeo.videos.upload.getTicket"},
        {R"({"ticket":{"id":"","endpoint":")" + endpoint + R"("}})", "{}", "vimeo.videos.upload.getTicket"},
        {R"({"ticket":{"id":"t"}})", "{}", "vimeo.videos.upload.getTicket"},
        {R"({"ticket":{"id":"t","endpoint":")" + endpoint + R"("}})", R"({"ticket":{"video_id":""}})",
         "vimeo.videos.upload.complete"},
        {R"({"ticket":{"id":"t","endpoint":")" + endpoint + R"("}})", "[]", "vimeo.videos.upload.complete"},
    };
    for (const auto& c : cases) {
        screen = {};
        vimeo.setTicket(c.ticket);
        vimeo.setCompletion(c.completion);
        const qsizetype before = vimeo.calls().size();
        start();
        ASSERT_TRUE(runToEnd());
        EXPECT_EQ(screen.events.last(), QStringLiteral("failed")) << c.ticket.constData();
        EXPECT_FALSE(screen.errorText.has_value());
        EXPECT_EQ(vimeo.calls().last(), QString::fromLatin1(c.lastCall)) << c.ticket.constData();
        // last() alone could be left over from the case before; the growth shows that this run
        // made calls.
        EXPECT_GT(vimeo.calls().size(), before);
    }
}

TEST_F(VimeoUploadSequenceTest, AStatusOf300OrMoreAtAnyCallEndsItAsItsKind)
{
    // A refused token and a failing service are told apart from the rest.
    const std::pair<int, const char*> outcomes[] = {
        {300, "failed"}, {404, "failed"}, {401, "refused"}, {500, "service failed"}, {503, "service failed"}};
    // Six calls with five statuses each make 30 runs.
    for (const QString& call : wholeSequence) {
        for (const auto& [status, outcome] : outcomes) {
            screen = {};
            // A new service for each run carries no status from the run before, and its call list
            // holds this run only.
            VimeoTestService failing(server);
            failing.setStatus(call, status);
            platform::LogCapture log;
            start();
            ASSERT_TRUE(runToEnd());
            EXPECT_EQ(screen.events.last(), QString::fromLatin1(outcome)) << call.toStdString() << " " << status;
            EXPECT_FALSE(screen.errorText.has_value());
            // The failing call is also the last one, so nothing further is requested after a bad
            // status.
            EXPECT_EQ(failing.calls().last(), call);
            EXPECT_TRUE(log.contains(QStringLiteral("error HTTP status %1").arg(status))) << status;
        }
    }
}

TEST_F(VimeoUploadSequenceTest, SendsNothingToAnotherOriginOrInTheClear)
{
    ServiceTestServer other;
    // The other server would answer with success, so a client that followed the redirect would get
    // through and leave a request in its list.
    other.handle(VimeoTestService::restPath, [](const ServiceRequest&) { return ServiceReply{200, "{}"}; });
    other.handle(VimeoTestService::uploadPath, [](const ServiceRequest&) { return ServiceReply{200, ""}; });
    const auto redirectTo = [](const QUrl& target) {
        // The target is captured by value because the handler is called long after redirectTo()
        // has returned.
        return [target](const ServiceRequest& request) {
            const QByteArray query = request.target.mid(request.target.indexOf('?'));
            // Status 307 tells a client to repeat the same method and body at the new address, so
            // following it would send the movie on.
            return ServiceReply{307, "", "text/plain", false, {"Location: " + target.toEncoded() + query}};
        };
    };
    // The ticket itself names an address on the right server; only the answer to the PUT points
    // elsewhere, so checking the ticket's endpoint alone would not catch this case.
    const QByteArray movedEndpoint = server.url(QStringLiteral("/moved")).toEncoded();
    server.handle("/moved", redirectTo(other.url(QString::fromLatin1(VimeoTestService::uploadPath))));
    const struct {
        const char* name;
        QByteArray ticket;
        bool redirectRest;
    } cases[] = {
        {"a REST call redirected", {}, true},
        {"the movie redirected", R"({"ticket":{"id":"t","endpoint":")" + movedEndpoint + R"("}})", false},
        {"the movie over plain http", R"({"ticket":{"id":"t","endpoint":"http://192.0.2.1/upload"}})", false},
    };
    for (const auto& c : cases) {
        screen = {};
        // Registers the normal handlers again, undoing the REST redirect of an earlier case, and
        // so must come before the redirect set below. An empty ticket in the table keeps the
        // default one.
        VimeoTestService vimeoHere(server);
        if (!c.ticket.isEmpty())
            vimeoHere.setTicket(c.ticket);
        if (c.redirectRest)
            server.handle(VimeoTestService::restPath, redirectTo(other.url(QString::fromLatin1(VimeoTestService::restPath))));
        start();
        ASSERT_TRUE(runToEnd()) << c.name;
        EXPECT_EQ(screen.events.last(), QStringLiteral("failed")) << c.name;
        EXPECT_TRUE(other.requests().isEmpty()) << c.name;
        // No case may reach the real upload path either: the run ends at the REST call, at the
        // redirect or at the plain http endpoint.
        EXPECT_TRUE(server.requestsTo(VimeoTestService::uploadPath).isEmpty()) << c.name;
    }
}

TEST_F(VimeoUploadSequenceTest, ASilentServiceFailsAfterTheTimeOut)
{
    platform::ManualClock clock;
    vimeo.hold(QStringLiteral("vimeo.videos.upload.getQuota"));
    start();
    // The request must have arrived before the clock moves, so that the silence measured is that
    // of a call in flight.
    ASSERT_TRUE(waitUntil([&] { return vimeo.calls().contains(QStringLiteral("vimeo.videos.upload.getQuota")); }));
    // One step short of the limit the run must still be going; the single step after it ends the
    // run.
    clock.advance(platform::net::TransferLimits::defaultSilence - 1);
    EXPECT_FALSE(screen.ended);
    clock.advance(1);
    EXPECT_TRUE(runToEnd());
    EXPECT_EQ(screen.events.last(), QStringLiteral("failed"));
}

TEST_F(VimeoUploadSequenceTest, CancelStopsWhicheverCallIsInFlight)
{
    for (const QString& call : wholeSequence) {
        screen = {};
        VimeoTestService holding(server);
        holding.hold(call);
        start();
        // The service logs a held call before holding it, so at this point the request has arrived
        // and is waiting for an answer.
        ASSERT_TRUE(waitUntil([&] { return holding.calls().contains(call); })) << call.toStdString();
        EXPECT_TRUE(sequence.isRunning());
        EXPECT_TRUE(sequence.cancel());
        EXPECT_FALSE(sequence.isRunning());
        // Only the first cancel() finds something to stop; a second one on the idle sequence
        // returns false.
        EXPECT_FALSE(sequence.cancel());

        // Nothing more of the stopped sequence reaches the screen.
        holding.release(call);
        // The call is released first, or this second sequence would hang at the same point. Its
        // full run gives any late event of the cancelled one time to arrive, and the old screen
        // must still show only its first two events.
        ScreenRecord later;
        MorvikVimeoUploadSequence next(&later);
        next.setServiceBase(server.baseUrl());
        next.getQuotaHandler(&signer, {moviePath, oddTitle, oddDescription});
        ASSERT_TRUE(waitUntil([&] { return later.ended; })) << call.toStdString() << " " << holding.calls().join(QLatin1Char(' ')).toStdString();
        EXPECT_EQ(screen.events, (QStringList{"clear", "panel"})) << call.toStdString();
        // Shows that the second sequence went through to the last call after the cancelled one.
        EXPECT_EQ(holding.calls().last(), QStringLiteral("vimeo.videos.setDescription"));
    }
}

TEST_F(VimeoUploadSequenceTest, AMovieOver2GiBIsStreamedWithProgress)
{
    const QString big = dir.filePath(QStringLiteral("big.mp4"));
    // 2147487761 bytes, 4114 more than a signed 32-bit integer can hold, and an odd number so that
    // the last block is a partial one. The cast makes the shift 64-bit; in a 32-bit int it would
    // overflow.
    const qint64 size = (qint64(2) << 30) + 4096 + 17;
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(size));  // sparse: no disk taken
    }
    // The service's default quota of 1000000000 is smaller than this file and would end the run
    // before the upload.
    vimeo.setQuota(quotaOf(size));
    sequence.getQuotaHandler(&signer, {big, oddTitle, oddDescription});
    // Every byte goes through the loopback connection: a minute in a plain build.
    ASSERT_TRUE(waitUntil([&] { return screen.ended; }, 60 * testing_support::buildSlowdown));
    EXPECT_EQ(screen.events.last(), QStringLiteral("success"));
    EXPECT_EQ(server.requestsTo(VimeoTestService::uploadPath).value(0).bodySize, size);
    ASSERT_FALSE(screen.fractions.isEmpty());
    EXPECT_EQ(screen.fractions.last(), 1.0);
    // An early report below one half shows that progress follows the transfer, and does not come
    // only once at the end.
    EXPECT_LT(screen.fractions.first(), 0.5);
    EXPECT_EQ(vimeo.badSignatures(), 0);
}

TEST(VimeoRestCalls, QueryBeginsWithFormatAndMethodAndEscapesValues)
{
    const QUrl url = MorvikVimeoService::restCall(QUrl(QStringLiteral("https://vimeo.example/")), QStringLiteral("vimeo.videos.setTitle"),
                                                  {{QStringLiteral("video_id"), QStringLiteral("9")},
                                                   {QStringLiteral("title"), QStringLiteral("a b&c=d/\u00e9~")}});
    EXPECT_EQ(url.toString(QUrl::FullyEncoded),
              QStringLiteral("https://vimeo.example/api/rest/v2?format=json&method=vimeo.videos.setTitle&video_id=9"
                             "&title=a%20b%26c%3Dd%2F%C3%A9~"));
}

TEST(VimeoSigning, ADefaultPortIsLeftOutOfTheSignedAddress)
{
    platform::net::OAuthSigner signer(QString::fromLatin1(VimeoTestService::consumerKey),
                                      QString::fromLatin1(VimeoTestService::consumerSecret));
    signer.setTokenCredentials(QString::fromLatin1(VimeoTestService::accessToken), QString::fromLatin1(VimeoTestService::accessSecret));
    for (const char* address : {"https://vimeo.example:443/api/rest/v2?format=json", "http://vimeo.example:80/api/rest/v2?format=json"}) {
        QNetworkRequest request{QUrl(QString::fromLatin1(address))};
        signer.sign(request, QByteArrayLiteral("GET"));
        // sign() changes the request's own address: a port of -1 means that none is written, so
        // the address sent matches the one signed.
        EXPECT_EQ(request.url().port(), -1) << address;
        // The signature is over the address without the port, as RFC 5849 writes it.
        QMultiMap<QString, QVariant> parameters;
        QString signature;
        const QHash<QString, QString> oauth = VimeoTestService::authorization(request.rawHeader("Authorization"));
        // Collects the parameters the client signed: all of the header's except the signature
        // itself and realm.
        for (auto it = oauth.begin(); it != oauth.end(); ++it) {
            if (it.key() == QLatin1String("oauth_signature"))
                signature = it.value();
            else if (it.key() != QLatin1String("realm"))
                parameters.insert(it.key(), it.value());
        }
        // The query is removed from bare below, so its one parameter has to be added by hand to be
        // part of the signature.
        parameters.insert(QStringLiteral("format"), QStringLiteral("json"));
        QUrl bare(QString::fromLatin1(address));
        bare.setPort(-1);
        bare.setQuery(QString());
        // Qt's own OAuth 1 class computes the expected value, independently of both OAuthSigner
        // and the test service.
        QOAuth1Signature expected(bare, QString::fromLatin1(VimeoTestService::consumerSecret),
                                  QString::fromLatin1(VimeoTestService::accessSecret),
                                  QOAuth1Signature::HttpRequestMethod::Get, parameters);
        EXPECT_EQ(signature.toLatin1(), expected.hmacSha1().toBase64()) << address;
    }
}

}  // namespace
