/*
 * Drives the upload screen against a loopback gallery server and checks what is sent, what is
 * stored on the clip and what the user sees. The fixture's helpers build on each other: openUpload
 * makes a clip and pushes the screen, startUpload types a title and clicks, and upload also waits
 * until the outcome is logged. The log is the signal that an answer has been handled, so tests
 * that upload repeatedly clear it between runs. A server answer has to be set before the upload
 * that should receive it starts. Answers can also be held back, which keeps an upload in flight
 * while its progress panel is examined or cancelled.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "UploadFixture.h"
#include "app/ProjectStore.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/RenderedRecord.h"
#include "online/MorvikLoginViewController.h"
#include "online/MorvikUploadClient.h"
#include "online/MorvikUploadViewController.h"
#include "platform/device/IdleTimer.h"
#include "platform/net/HttpClient.h"
#include "platform/net/Reachability.h"
#include "platform/services/SharePanel.h"
#include "support/WaitUntil.h"
#include "widgets/MorvikWidgetProgress.h"

namespace {

using testing_support::CannedAnswer;

class UploadTest : public UploadFixture {
protected:
    // The record and the user id go in before push, because push already lets the screen appear.
    // The clip is kept in the fixture so that a test can read its upload path afterwards.
    MorvikUploadViewController* openUpload(int userId = 77, const QByteArray& movie = QByteArray(64 * 1024, 'm'))
    {
        clip = makeClip(movie);
        auto* upload = new MorvikUploadViewController;
        upload->setRenderedData(clip);
        upload->setLoggedId(userId);
        push(upload);
        return upload;
    }
    // Returns right after the click, with the request possibly still on its way. The default title
    // is what the multipart and share checks expect to find again.
    void startUpload(MorvikUploadViewController* upload, const QString& title = QStringLiteral("Harbour"))
    {
        upload->titleInput()->setText(title);
        upload->uploadButton()->click();
    }
    // Uploads and waits until the answer has been handled.
    void upload(MorvikUploadViewController* screen)
    {
        startUpload(screen);
        // ASSERT macros return from the function they stand in, which is why this helper returns
        // nothing and takes the screen from outside.
        ASSERT_TRUE(waitForRequests(uploadPath));
        // A request at the server does not mean the screen has handled the answer, so the wait
        // goes on until an outcome is logged. Any matching line since the last clear ends it,
        // including one from an earlier upload.
        ASSERT_TRUE(testing_support::waitUntil([&] {
            return !logsStartingWith("Failure").isEmpty() || !logsStartingWith("Success id is").isEmpty();
        }));
        // Gives the animations a second of the manual clock, so that the panel is gone and an
        // alert is in place before the caller looks.
        settle();
    }
    // Compares only the start of a line, so the part that varies, such as the id after "Success id
    // is", does not matter.
    QStringList logsStartingWith(const char* start) const
    {
        QStringList found;
        for (const QString& line : logs.lines()) {
            if (line.startsWith(QString::fromLatin1(start)))
                found.append(line);
        }
        return found;
    }

    // Null until openUpload runs; another call points it at the newer clip.
    RenderedRecord* clip = nullptr;
};

TEST_F(UploadTest, PostsTheFieldsThenTheWholeMovieUnderItsOwnName)
{
    server.setAnswer(uploadPath, {"42"});
    MorvikUploadViewController* screen = openUpload(77);
    screen->descInput()->setText(QStringLiteral("Dawn & dusk"));
    upload(screen);

    // value(0) yields an empty request when none was recorded, so the size check below fails
    // instead of an index running out of range.
    const QList<ReceivedPart> parts = multipartParts(server.requestsTo(uploadPath).value(0));
    // Five text fields and the movie. It has to be an ASSERT, because the indexed access below
    // relies on all six.
    ASSERT_EQ(parts.size(), 6);
    // Compared by position, so the order counts as well. The tags were never typed, yet their
    // field is expected with an empty body, and the ampersand must arrive unescaped.
    const std::pair<const char*, const char*> fields[] = {
        {"userId", "77"}, {"title", "Harbour"}, {"desc", "Dawn & dusk"}, {"tags", ""}, {"pro", "1"}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(parts.at(i).name, fields[i].first);
        EXPECT_EQ(parts.at(i).body, fields[i].second) << fields[i].first;
        EXPECT_TRUE(parts.at(i).fileName.isEmpty());
    }
    EXPECT_EQ(parts.at(5).name, "Filedata");
    EXPECT_EQ(parts.at(5).fileName, "Harbour at dawn.mp4");
    EXPECT_EQ(parts.at(5).contentType, "application/octet-stream");
    QFile movie(movieFile);
    ASSERT_TRUE(movie.open(QIODevice::ReadOnly));
    // Compared inside EXPECT_TRUE, so a mismatch does not print both movies byte by byte.
    EXPECT_TRUE(parts.at(5).body == movie.readAll());
    // Only the beginning is compared, since a boundary that differs between requests follows the
    // type.
    EXPECT_TRUE(server.requestsTo(uploadPath).value(0).headers.value("content-type").startsWith("multipart/form-data"));
}

// One server answer and its expected effect. The alert is a title whose first character is read,
// so "none" has to be an empty string and not null.
struct UploadAnswer {
    QByteArray body;
    int status;
    bool stored;
    const char* alert;  // empty: none
};

// UploadTest already derives from ::testing::Test, so only the parameter interface is added;
// TestWithParam would bring in a second Test base.
class UploadAnswerTest : public UploadTest, public ::testing::WithParamInterface<UploadAnswer> {};

TEST_P(UploadAnswerTest, StoresThePageOfAPositiveIdOnly)
{
    const UploadAnswer& answer = GetParam();
    server.setAnswer(uploadPath, {answer.body, answer.status});
    MorvikUploadViewController* screen = openUpload();
    upload(screen);

    // The stored address is built from the server's base and the parsed id, so "  42\n" must give
    // the same page as "42". Otherwise the path must be unset, which is different from being
    // empty.
    if (answer.stored)
        EXPECT_EQ(clip->uploadpath(), server.baseUrl().toString() + QStringLiteral("/gallery/42"));
    else
        EXPECT_EQ(clip->uploadpath(), std::nullopt);
    // Comparing whole lists also catches a second alert, or one where none is expected.
    EXPECT_EQ(alertTitles(), answer.alert[0] ? QStringList{QString::fromLatin1(answer.alert)} : QStringList{});
    // Holds for each row: whatever the answer, the panel is gone and the device may go idle again.
    EXPECT_FALSE(screen->progressPanel());
    EXPECT_FALSE(platform::IdleTimer::shared().isDisabled());
}

// With status 200 the body decides: zero, a negative number, nothing or HTML stores no page and
// raises no alert. With 500 or 404 even a good "42" counts as a failure. The names run from
// Answer0 to Answer7, as test names must be unique and free of punctuation.
INSTANTIATE_TEST_SUITE_P(Answers, UploadAnswerTest,
                         ::testing::Values(UploadAnswer{"42", 200, true, "Upload Complete"},
                                           UploadAnswer{"  42\n", 200, true, "Upload Complete"},
                                           UploadAnswer{"0", 200, false, ""}, UploadAnswer{"-1", 200, false, ""},
                                           UploadAnswer{"", 200, false, ""},
                                           UploadAnswer{"<html>ok</html>", 200, false, ""},
                                           UploadAnswer{"42", 500, false, "Upload Failed"},
                                           UploadAnswer{"42", 404, false, "Upload Failed"}),
                         [](const auto& p) { return "Answer" + std::to_string(p.index); });

TEST_F(UploadTest, AStoredPageOutlivesTheRun)
{
    server.setAnswer(uploadPath, {"42"});
    upload(openUpload());
    // Without a stored path, a context that has no changes would prove nothing.
    ASSERT_TRUE(clip->uploadpath());
    // Saved: nothing of the clip waits for a save any more.
    EXPECT_FALSE(ProjectStore::shared().managedObjectContext()->hasChanges());
}

TEST_F(UploadTest, ProgressReachesOneThenTheServerWorks)
{
    server.setAnswer(uploadPath, {"", 200, {}, true});  // never answers
    MorvikUploadViewController* screen = openUpload();
    // Not upload(), which would wait for an outcome that cannot come while the answer is held.
    startUpload(screen);
    ASSERT_TRUE(waitForRequests(uploadPath));
    // Once all bytes are sent the message switches to the server's part of the work, while the
    // title, the Cancel button and the disabled idle timer stay.
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return logs.contains(QStringLiteral("Progress 1.000000")); }));
    ASSERT_TRUE(screen->progressPanel());
    EXPECT_EQ(screen->progressPanel()->messageLabel()->text(), QStringLiteral("Processing on Server"));
    EXPECT_EQ(screen->progressPanel()->titleLabel()->text(), QStringLiteral("Upload in Progress"));
    EXPECT_EQ(screen->progressPanel()->firstButton()->text(), QStringLiteral("  Cancel"));
    EXPECT_TRUE(platform::IdleTimer::shared().isDisabled());
    // Hands the screen the panel's cancel code directly, so that the held upload does not outlast
    // the test.
    screen->progressDismissedWithCode(MorvikUploadScreen::progressCode, MorvikWidgetProgress::cancelCode);
}

TEST_F(UploadTest, CancelStopsTheUploadAndNothingAnswersAfterIt)
{
    server.setAnswer(uploadPath, {"42", 200, {}, true});
    MorvikUploadViewController* screen = openUpload();
    startUpload(screen);
    ASSERT_TRUE(waitForRequests(uploadPath));
    ASSERT_TRUE(screen->progressPanel());
    screen->progressPanel()->firstButton()->click();
    EXPECT_TRUE(logs.contains(QStringLiteral("Cancel operation")));
    // The server answers the held upload now; the screen hears nothing of it.
    server.setAnswer(uploadPath, {"42"});
    // Waits for the held connection to be let go, so that the checks below run after the moment a
    // late answer could have come.
    ASSERT_TRUE(testing_support::waitUntil([&] { return server.heldConnections() == 0; }));
    // Forty seconds on the manual clock, far more than the usual one, leaves room for a delayed
    // alert or log line to show itself.
    settle(40);
    EXPECT_EQ(screen->feedbackLabel()->text(), QStringLiteral("Upload cancelled"));
    EXPECT_EQ(alertTitles(), QStringList{});
    EXPECT_EQ(clip->uploadpath(), std::nullopt);
    EXPECT_TRUE(logsStartingWith("Success id is").isEmpty());
    EXPECT_TRUE(logsStartingWith("Failure").isEmpty());
    EXPECT_FALSE(platform::IdleTimer::shared().isDisabled());
}

TEST_F(UploadTest, AnUploadWaitsForTheServerToBeReachable)
{
    platform::net::Reachability offline(false);
    MorvikUploadClient::setReachability(&offline);
    server.setAnswer(uploadPath, {"42"});
    MorvikUploadViewController* screen = openUpload();
    startUpload(screen);
    settle();
    // While offline the upload is parked in the client and nothing reaches the server, yet the
    // user already sees the progress panel.
    EXPECT_EQ(MorvikUploadClient::shared().frozenOperations().size(), 1);
    EXPECT_TRUE(server.requestsTo(uploadPath).isEmpty());
    EXPECT_TRUE(screen->progressPanel());

    // Becoming reachable must release the parked upload without another click, and the count of
    // one below shows that it is sent only once.
    offline.setReachable(true);
    ASSERT_TRUE(waitForRequests(uploadPath));
    ASSERT_TRUE(testing_support::waitUntil([&] { return !logsStartingWith("Success id is").isEmpty(); }));
    settle();
    EXPECT_EQ(server.requestsTo(uploadPath).size(), 1);
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Upload Complete")});
    // The client is shared beyond this test, and the reachability object is a local that is about
    // to go out of scope.
    MorvikUploadClient::setReachability(nullptr);
}

TEST_F(UploadTest, PartOfTheMovieSentShowsItsShareInTextAndBar)
{
    // Reading has to stop before the upload starts. The movie is 32 MiB because a small one could
    // fit entirely into the socket buffers and reach full progress without the server reading it.
    server.pauseReading(true);  // the movie stalls part of the way
    MorvikUploadViewController* screen = openUpload(77, QByteArray(32 * 1024 * 1024, 'm'));
    startUpload(screen);
    expectPartProgress();
    // Cancelled before reading resumes, so the rest of the movie is not sent on to a normal
    // finish.
    screen->progressPanel()->firstButton()->click();
    server.pauseReading(false);
}

TEST_F(UploadTest, AFailureIsToldByItsCause)
{
    // Serves only as the redirect's target, and has to stay without requests to the end.
    testing_support::GalleryTestServer elsewhere;
    const char* generic = "A error ocurred when uploading, please try again";
    // Expected for the redirect to another server; the two 5xx answers are told with the server
    // error text instead.
    const struct {
        const char* name;
        CannedAnswer answer;
        const char* message;
    } cases[] = {
        {"server error", {"<html>Internal error</html>", 500}, MorvikFormScreen::serverErrorText},
        {"unavailable", {"", 503}, MorvikFormScreen::serverErrorText},
        {"redirect elsewhere", {"", 307, {}, false, {"Location: " + elsewhere.baseUrl().toEncoded() + uploadPath}}, generic},
    };
    for (const auto& c : cases) {
        server.setAnswer(uploadPath, c.answer);
        MorvikUploadViewController* screen = openUpload();
        // A "Failure" line left by the previous case would end the wait inside upload() at once.
        logs.clear();
        upload(screen);
        ASSERT_TRUE(shownAlert()) << c.name;
        EXPECT_EQ(shownAlert()->titleLabel()->text(), QStringLiteral("Upload Failed")) << c.name;
        EXPECT_EQ(shownAlert()->messageLabel()->text(), QString::fromLatin1(c.message)) << c.name;
        EXPECT_EQ(clip->uploadpath(), std::nullopt) << c.name;
        // The alert is closed and the screen popped, so that the next case starts from the same
        // stack as this one.
        shownAlert()->firstButton()->click();
        settle();
        navigation.popViewControllerAnimated(false);
        settle();
    }
    // Neither the form nor the movie went to the other server.
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(UploadTest, ATitleIsRequired)
{
    MorvikUploadViewController* screen = openUpload();
    screen->uploadButton()->click();
    EXPECT_EQ(screen->feedbackLabel()->text(), QStringLiteral("You must type a title"));
    EXPECT_TRUE(screen->titleInput()->hasFocus());
    EXPECT_FALSE(screen->progressPanel());
    // Lets time pass first, so that a request sent by mistake would have been recorded.
    settle();
    EXPECT_TRUE(server.requestsTo(uploadPath).isEmpty());
    // Blanks make a title.
    screen->titleInput()->setText(QStringLiteral(" "));
    // An id of "0" ends this upload without a stored page or an alert.
    server.setAnswer(uploadPath, {"0"});
    screen->uploadButton()->click();
    EXPECT_TRUE(screen->feedbackLabel()->text().isEmpty());
    EXPECT_TRUE(waitForRequests(uploadPath));
}

TEST_F(UploadTest, ReturnWalksTheFieldsAndTheLastOneStartsTheUpload)
{
    server.setAnswer(uploadPath, {"", 200, {}, true});  // never answers
    MorvikUploadViewController* screen = openUpload();
    screen->titleInput()->setFocus();
    QTest::keyClicks(screen->titleInput(), QStringLiteral("Dawn"));
    QTest::keyClick(screen->titleInput(), Qt::Key_Return);
    EXPECT_TRUE(screen->descInput()->hasFocus());
    QTest::keyClick(screen->descInput(), Qt::Key_Return);
    EXPECT_TRUE(screen->tagsInput()->hasFocus());
    // Return only moved the focus and left the typed text as it was.
    EXPECT_EQ(screen->titleInput()->text(), QStringLiteral("Dawn"));
    // On the last field Return gives up the focus and acts like the upload button.
    QTest::keyClick(screen->tagsInput(), Qt::Key_Return);
    EXPECT_FALSE(screen->tagsInput()->hasFocus());
    ASSERT_TRUE(waitForRequests(uploadPath));
    // Keys belong to the progress panel now: Escape does not leave the upload.
    QTest::keyClick(screen->tagsInput(), Qt::Key_Escape);
    EXPECT_EQ(navigation.topViewController(), screen);
    screen->progressPanel()->firstButton()->click();
}

// Which screen the user comes back to, whichever way the upload is left.
class UploadReturnTest : public UploadTest, public ::testing::WithParamInterface<int> {};

TEST_P(UploadReturnTest, LaterShareAndBackReturnToTheNearestProjectOrGallery)
{
    // The order has to match the values 0, 1 and 2 of the instantiation and the names given to
    // them there.
    enum Way { Back, Later, Share };
    // The screens lie above the root menu, listed from the bottom up, and the depth counts the
    // root as 1. In the third row the stack is root, gallery, project, plain screen and upload;
    // the nearest match is the project, at depth 3. The last row has no match, so the user lands
    // on the root, at depth 1.
    const struct {
        QList<platform::ViewController*> below;
        qsizetype expectedDepth;
    } stacks[] = {
        {{new MorvikProjectViewController, new MorvikLoginViewController}, 2},
        {{new MorvikGalleryViewController}, 2},
        {{new MorvikGalleryViewController, new MorvikProjectViewController, new platform::ViewController}, 3},
        {{new platform::ViewController}, 1},
    };
    for (const auto& stack : stacks) {
        for (platform::ViewController* screen : stack.below)
            push(screen);
        // Depth 2 is the first pushed screen, hence the offset: a depth of 3 gives below.at(1). At
        // depth 1 the root is the return point, and the depth check alone covers it.
        platform::ViewController* returnPoint = stack.expectedDepth > 1 ? stack.below.at(stack.expectedDepth - 2) : nullptr;
        server.setAnswer(uploadPath, {"42"});
        MorvikUploadViewController* screen = openUpload();
        const int way = GetParam();
        // Back leaves without uploading, so there is no alert to answer.
        if (way == Back) {
            screen->backButton()->click();
        } else {
            upload(screen);
            MorvikWidgetAlert* alert = shownAlert();
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->firstButton()->text(), QStringLiteral("  Share"));
            EXPECT_EQ(alert->secondButton()->text(), QStringLiteral("  Later"));
            (way == Share ? alert->firstButton() : alert->secondButton())->click();
        }
        settle();
        EXPECT_EQ(navigation.viewControllers().size(), stack.expectedDepth);
        if (returnPoint) {
            EXPECT_EQ(navigation.topViewController(), returnPoint);
        }
        // Looked up from the navigation's view, because the upload screen has already left the
        // stack by now. The comparison works both ways: Share must show a panel, Back and Later
        // must not.
        auto* shared = navigation.view()->findChild<platform::SharePanel*>();
        EXPECT_EQ(shared != nullptr, way == Share);
        if (shared) {
            EXPECT_EQ(shared->item().url.toString(), server.baseUrl().toString() + QStringLiteral("/gallery/42"));
            EXPECT_EQ(shared->item().title, QStringLiteral("Harbour"));
            EXPECT_TRUE(logs.contains(QStringLiteral("Sharing to ") + shared->item().url.toString()));
            // Closes the panel so that the lookup for the next stack does not find it.
            shared->choose(platform::SharePanel::Choice::Cancel);
        }
        // Requests and log lines are wiped together with the stack, since the waits in upload()
        // would otherwise be satisfied by what this round left.
        navigation.popToRootViewControllerAnimated(false);
        settle();
        server.clearRequests();
        logs.clear();
    }
}

// The parameter is the Way as a plain number, and the name spells it out in test reports.
INSTANTIATE_TEST_SUITE_P(Ways, UploadReturnTest, ::testing::Values(0, 1, 2), [](const auto& p) {
    return std::string(p.param == 0 ? "Back" : p.param == 1 ? "Later" : "Share");
});

}  // namespace
