/*
 * Tests the YouTube client in two ways: its pure helpers for keywords, file types and Atom XML
 * directly, and whole uploads against a test service on a local server. The upload tests write a
 * movie, set credentials, call upload and wait until an Outcome is marked finished. They then
 * compare the callback's result with the requests the server recorded, so that both ends of the
 * exchange are checked. Retry tests replace real time with a manual clock and follow the client
 * through its log lines.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QPointer>

#include "YouTubeTestService.h"
#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/net/YouTubeService.h"
#include "support/TestDirs.h"
#include "support/WaitUntil.h"

using namespace platform::net;
using testing_support::ReceivedVideo;
using testing_support::ScratchDir;
using testing_support::ServiceTestServer;
using testing_support::waitUntil;
using testing_support::YouTubeTestService;

namespace {

// The client and the test service are both given this value. The service compares it with the key
// header and answers 401 if they differ.
const QString developerKey = QStringLiteral("dev_key_0123456789");

// Fills the file with a pattern that repeats after 251 bytes: 7, 138, 18 and so on. As 251 is
// prime, blocks of a power-of-two size do not line up with it, so a lost, repeated or swapped
// block changes the content. The file is closed when the function returns, which puts the data on
// disk before an upload reads it.
QByteArray writeMovie(const QString& path, int size)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131 + 7) % 251);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(bytes);
    return bytes;
}

// The finished flag is kept apart from the two results, so a test can tell that no callback came
// from a callback that brought neither an entry nor an error.
struct Outcome {
    bool finished = false;
    std::optional<YouTubeEntry> entry;
    std::optional<YouTubeError> error;
};

// Members are built in the order they are declared: youTube registers its handlers on server, and
// service takes its addresses from youTube. Moving server or youTube further down would use them
// before they exist.
class YouTubeServiceTest : public ::testing::Test {
protected:
    YouTubeServiceTest()
        : youTube(server, QStringLiteral("timelapser"), QStringLiteral("s3cret pass"), developerKey),
          service(YouTubeAddresses{youTube.signInUrl(), youTube.feedsUrl()})
    {
        service.setDeveloperKey(developerKey);
    }

    // The movie type follows the path's extension, while the name sent is a fixed movie.mp4. A
    // test with clip.mov therefore shows that the type comes from the real file and the name from
    // the entry.
    YouTubeUploadEntry entry(const QString& moviePath) const
    {
        YouTubeMediaGroup group;
        group.title = QStringLiteral("Night & day = 24h \u00e9t\u00e9");
        group.description = QStringLiteral("Clouds <over> the bay");
        group.categoryTerm = QStringLiteral("People");
        group.keywords = YouTubeMediaGroup::keywordsFromText(QStringLiteral(" rain , city,, night "));
        return {group, moviePath, mimeTypeForPath(moviePath), QStringLiteral("movie.mp4")};
    }

    // The callback writes into the caller's outcome by reference, so that object has to outlive
    // the upload. The address is the feed of "timelapser" whatever credentials are set. The
    // returned QPointer turns null once the ticket is deleted.
    QPointer<YouTubeUploadTicket> upload(const QString& moviePath, Outcome& outcome)
    {
        return service.insertEntry(entry(moviePath), service.uploadUrlForUser(QStringLiteral("timelapser")), &server,
                                   [&outcome](YouTubeUploadTicket*, const auto& entry, const auto& error) {
                                       outcome = {true, entry, error};
                                   });
    }

    ServiceTestServer server;
    YouTubeTestService youTube;
    YouTubeService service;
    ScratchDir dir;
};

// Empty pieces are dropped after trimming, so " , ," gives an empty list, while spaces inside a
// keyword are kept, as in "long exposure".
TEST(YouTubeKeywords, SplitAtCommasTrimmedWithoutEmptyOnes)
{
    const struct {
        const char* text;
        QStringList keywords;
    } cases[] = {
        {" rain , city,, night ", {"rain", "city", "night"}},
        {"", {}},
        {" , ,", {}},
        {"one", {"one"}},
        {"caf\xc3\xa9 noir,  long exposure ", {"caf\u00e9 noir", "long exposure"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(YouTubeMediaGroup::keywordsFromText(QString::fromUtf8(c.text)), c.keywords) << c.text;
}

TEST(YouTubeMimeTypes, ByFileNameWithTheDefaultForUnknownOnes)
{
    const struct {
        const char* path;
        const char* type;
    } cases[] = {
        {"/clips/movie.mov", "video/quicktime"},
        {"/clips/movie.mp4", "video/mp4"},
        {"/clips/movie.no-such-extension", "video/mp4"},
        {"/clips/movie", "video/mp4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(mimeTypeForPath(QString::fromLatin1(c.path)), QString::fromLatin1(c.type)) << c.path;
}

// Wraps the client's XML by hand in the two-part body that readUpload expects, which tests the XML
// without a server or a movie file. Getting the title back unchanged proves that "<", "&" and the
// quotes were escaped.
TEST(YouTubeAtomEntry, PrivateFlagAndTextsThatXmlMustEscape)
{
    YouTubeMediaGroup group;
    group.title = QStringLiteral("a < b & \"c\"");
    group.isPrivate = true;
    testing_support::ServiceRequest request;
    request.headers.insert("content-type", "multipart/related; boundary=b");
    request.body = "--b\r\nContent-Type: application/atom+xml\r\n\r\n" + youTubeAtomEntry(group) +
                   "\r\n--b\r\nContent-Type: video/mp4\r\n\r\nxx\r\n--b--\r\n";
    const ReceivedVideo video = YouTubeTestService::readUpload(request);
    EXPECT_EQ(video.title, group.title);
    EXPECT_TRUE(video.isPrivate);
    EXPECT_EQ(video.categoryScheme, QString::fromLatin1(YouTubeMediaGroup::defaultCategoryScheme));
}

// The last answer is well-formed and in the Atom namespace, but its root is a feed and not an
// entry, so checking the namespace alone would not be enough.
TEST(YouTubeEntryAnswer, NotAnAtomEntryIsNoEntry)
{
    for (const QByteArray& answer : {QByteArray(), QByteArray("<html/>"), QByteArray("not xml at all"),
                                     QByteArray("<feed xmlns=\"http://www.w3.org/2005/Atom\"/>")})
        EXPECT_FALSE(parseYouTubeEntry(answer).has_value()) << answer.constData();
}

TEST_F(YouTubeServiceTest, UploadSendsTheEntryAndTheMovieAndReadsTheNewVideo)
{
    const QString path = dir.filePath(QStringLiteral("clip.mov"));
    const QByteArray movie = writeMovie(path, 300 * 1024);
    service.setUserCredentials(QStringLiteral("timelapser"), QStringLiteral("s3cret pass"));
    QList<std::pair<quint64, quint64>> progress;
    service.setUploadProgressHandler([&](YouTubeUploadTicket*, quint64 delivered, quint64 total) {
        progress.append({delivered, total});
    });
    Outcome outcome;
    upload(path, outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.finished; }));

    ASSERT_FALSE(outcome.error.has_value()) << outcome.error->description.toStdString();
    ASSERT_TRUE(outcome.entry.has_value());
    EXPECT_EQ(outcome.entry->id, QStringLiteral("tag:youtube.com,2008:video:abc123"));
    EXPECT_EQ(outcome.entry->watchUrl, QUrl(QStringLiteral("https://www.youtube.com/watch?v=abc123")));
    // The test service sends back the keywords it received, so this list has gone from text to
    // XML, to the service and back through the client's parser.
    EXPECT_EQ(outcome.entry->keywords, (QStringList{"rain", "city", "night"}));

    const auto uploads = server.requestsTo(youTube.uploadPath());
    ASSERT_EQ(uploads.size(), 1);
    const ReceivedVideo video = YouTubeTestService::readUpload(uploads[0]);
    EXPECT_EQ(video.title, QStringLiteral("Night & day = 24h \u00e9t\u00e9"));
    EXPECT_EQ(video.description, QStringLiteral("Clouds <over> the bay"));
    EXPECT_EQ(video.category, QStringLiteral("People"));
    EXPECT_EQ(video.categoryScheme, QString::fromLatin1(YouTubeMediaGroup::defaultCategoryScheme));
    EXPECT_EQ(video.keywords, QStringLiteral("rain, city, night"));
    EXPECT_FALSE(video.isPrivate);
    EXPECT_EQ(video.movieType, "video/quicktime");
    EXPECT_TRUE(video.atomType.startsWith("application/atom+xml"));
    EXPECT_EQ(video.slug, "movie.mp4");
    // Compared inside EXPECT_TRUE, so a mismatch does not print two arrays of 300 KiB.
    EXPECT_TRUE(video.movie == movie);

    ASSERT_FALSE(progress.isEmpty());
    // The last report must have everything delivered. The total is larger than the movie because
    // the Atom part and the multipart framing are counted as well.
    EXPECT_EQ(progress.last().first, progress.last().second);
    EXPECT_GT(progress.last().second, quint64(movie.size()));
}

TEST_F(YouTubeServiceTest, RefusedOrMissingCredentialsEndInASignInErrorWithoutUpload)
{
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    writeMovie(path, 1000);
    const struct {
        const char* user;
        // Covers a wrong password, an unknown user, an empty password and nothing at all. The four
        // rows must end alike, with a sign-in error and no entry.
        const char* password;
    } cases[] = {{"timelapser", "wrong"}, {"someone", "s3cret pass"}, {"timelapser", ""}, {"", ""}};
    for (const auto& c : cases) {
        service.setUserCredentials(QString::fromLatin1(c.user), QString::fromLatin1(c.password));
        Outcome outcome;
        upload(path, outcome);
        ASSERT_TRUE(waitUntil([&] { return outcome.finished; }));
        ASSERT_TRUE(outcome.error.has_value()) << c.user << "/" << c.password;
        EXPECT_EQ(outcome.error->kind, YouTubeError::Kind::SignIn);
        EXPECT_FALSE(outcome.entry.has_value());
    }
    EXPECT_TRUE(server.requestsTo(youTube.uploadPath()).isEmpty());
}

TEST_F(YouTubeServiceTest, CancelDuringTheUploadStopsItWithoutAnyCallback)
{
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    writeMovie(path, 64 * 1024);
    service.setUserCredentials(QStringLiteral("timelapser"), QStringLiteral("s3cret pass"));
    youTube.holdUploads(true);
    Outcome outcome;
    QPointer<YouTubeUploadTicket> ticket = upload(path, outcome);
    // Cancelling waits until the server has the request, so that it hits an upload already under
    // way and not one still signing in.
    ASSERT_TRUE(waitUntil([&] { return !server.requestsTo(youTube.uploadPath()).isEmpty(); }));
    ticket->cancel();

    // A later upload runs to its end; the cancelled one has said nothing meanwhile.
    youTube.holdUploads(false);
    Outcome later;
    // The second upload also serves as a measure of time: the event loop has run through a
    // complete exchange, in which a late callback of the first would have set its outcome.
    upload(path, later);
    ASSERT_TRUE(waitUntil([&] { return later.finished; }));
    EXPECT_FALSE(later.error.has_value());
    EXPECT_FALSE(outcome.finished);
}

TEST_F(YouTubeServiceTest, AMissingMovieIsAFileErrorAndNothingIsPosted)
{
    service.setUserCredentials(QStringLiteral("timelapser"), QStringLiteral("s3cret pass"));
    Outcome outcome;
    upload(dir.filePath(QStringLiteral("gone.mp4")), outcome);
    ASSERT_TRUE(waitUntil([&] { return outcome.finished; }));
    ASSERT_TRUE(outcome.error.has_value());
    // The credentials are right here, so the missing file is the sole reason for the error, and
    // its kind must say so.
    EXPECT_EQ(outcome.error->kind, YouTubeError::Kind::File);
    EXPECT_TRUE(server.requestsTo(youTube.uploadPath()).isEmpty());
}

TEST_F(YouTubeServiceTest, RetriesWhatTheServiceRulesRetryUpToTheBound)
{
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    const QByteArray movie = writeMovie(path, 64 * 1024);
    service.setUserCredentials(QStringLiteral("timelapser"), QStringLiteral("s3cret pass"));
    const struct {
        int failures;
        int status;
        int sends;
        bool succeeds;
    } cases[] = {
        {1, 503, 2, true},                                  // fails once, then goes through
        {10, 503, YouTubeUploadTicket::maxAttempts, false},  // gives up after the bound
        {1, 500, 1, false},                                 // not a failure the rules retry
    };
    // One server serves all rows, so its request list keeps growing and each row looks only at
    // what came after "before". The clock and the log capture are new per row, which starts the
    // count of retry lines at zero. Failures left over from the row with ten are replaced by the
    // next failUploads call.
    for (const auto& c : cases) {
        platform::ManualClock clock;
        platform::LogCapture log;
        youTube.failUploads(c.failures, c.status);
        const qsizetype before = server.requestsTo(youTube.uploadPath()).size();
        Outcome outcome;
        upload(path, outcome);
        // Round n waits for the n-th retry line or for the end, then moves the clock by the first
        // delay times 1, 2, 4 and so on. Waiting for the line first matters: time advanced before
        // the pause has begun would not shorten it. For {1, 503} there is one retry line, one
        // advance, and then the second send succeeds.
        for (int retry = 1; !outcome.finished; ++retry) {
            ASSERT_TRUE(waitUntil([&] {
                return outcome.finished || log.lines().filter(QStringLiteral("sending it again")).size() == retry;
            }));
            clock.advance(YouTubeUploadTicket::firstRetryDelay * double(1 << (retry - 1)));
        }
        const auto uploads = server.requestsTo(youTube.uploadPath()).mid(before);
        EXPECT_EQ(uploads.size(), c.sends) << c.failures << " " << c.status;
        EXPECT_EQ(outcome.entry.has_value(), c.succeeds) << c.failures << " " << c.status;
        // The last send must hold the complete movie, so a retry has to start reading the file
        // from its beginning again. A row that fails must report the status of the service's
        // answer.
        if (c.succeeds)
            EXPECT_TRUE(YouTubeTestService::readUpload(uploads.last()).movie == movie);
        else
            EXPECT_EQ(outcome.error->statusCode, c.status);
    }
}

TEST_F(YouTubeServiceTest, CancelDuringTheRetryPauseSendsNothingMore)
{
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    writeMovie(path, 1000);
    service.setUserCredentials(QStringLiteral("timelapser"), QStringLiteral("s3cret pass"));
    platform::ManualClock clock;
    platform::LogCapture log;
    youTube.failUploads(1, 503);
    Outcome outcome;
    QPointer<YouTubeUploadTicket> ticket = upload(path, outcome);
    // The log line shows that the first send has failed and the pause has begun, so the cancel
    // falls between two sends.
    ASSERT_TRUE(waitUntil([&] { return !log.lines().filter(QStringLiteral("sending it again")).isEmpty(); }));
    ticket->cancel();
    // Ten first delays are well past the first pause. Events are then processed so that a retry
    // still scheduled would get its chance to run.
    clock.advance(10 * YouTubeUploadTicket::firstRetryDelay);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requestsTo(youTube.uploadPath()).size(), 1);
    EXPECT_FALSE(outcome.finished);
}

// The sign-in address uses plain http to another host, while the feed address is on this machine,
// so the sign-in address alone is what must be refused.
TEST(YouTubeAddressesTest, SecretsGoOnlyOverHttpsOrToThisMachine)
{
    const QUrl plainElsewhere(QStringLiteral("http://accounts.example/ClientLogin"));
    YouTubeService service(YouTubeAddresses{plainElsewhere, QUrl(QStringLiteral("http://127.0.0.1:1/feeds"))});
    service.setUserCredentials(QStringLiteral("u"), QStringLiteral("p"));
    bool finished = false;
    std::optional<YouTubeError> error;
    // The entry is empty and names no movie. A SignIn error, and not a File error, shows that the
    // refused address is what gets reported.
    service.insertEntry({}, service.uploadUrlForUser(QStringLiteral("u")), &service,
                        [&](YouTubeUploadTicket*, const auto&, const auto& e) {
                            finished = true;
                            error = e;
                        });
    ASSERT_TRUE(waitUntil([&] { return finished; }));
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->kind, YouTubeError::Kind::SignIn);
}

}  // namespace
