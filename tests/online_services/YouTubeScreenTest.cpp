/*
 * Drives the YouTube upload screen through its own widgets and checks what the user is shown,
 * which requests reached the test service, and what was logged or stored. Most upload tests go
 * through open, fillForm and signIn in that order, because signIn presses the form's upload button
 * and expects the login panel to appear. The last click in signIn starts the upload, so a test
 * that wants held, failing or stalled answers has to arrange them beforehand. The results then
 * arrive through the event loop, which is why the tests wait for an alert, a request or a progress
 * message before checking anything else.
 */
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "VideoScreenFixture.h"
#include "online/MorvikYtUploadViewController.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/YouTubeService.h"
#include "support/WaitUntil.h"

using testing_support::waitUntil;
using testing_support::YouTubeTestService;

namespace {

// A null widget counts as not visible, so a missing panel fails a check instead of crashing it. Qt
// reports a child as visible only while its ancestors are visible too.
bool visible(const QWidget* widget)
{
    return widget && widget->isVisible();
}

bool enabled(const QWidget* widget)
{
    return widget && widget->isEnabled();
}

class YouTubeScreenTest : public VideoScreenFixture {
protected:
    MorvikYtUploadViewController* open()
    {
        auto* screen = new MorvikYtUploadViewController;
        screen->setRenderedData(makeClip(QByteArray(96 * 1024, 'y')));
        push(screen);
        return screen;
    }

    // The title carries "&", "=" and accented letters, which would be damaged by missing escaping
    // or a wrong text encoding. The default keywords have stray spaces and an empty entry, and
    // should reach the service as "rain, city, night".
    void fillForm(MorvikYtUploadViewController* screen, const QString& keywords = QStringLiteral(" rain , city,, night "))
    {
        screen->titleInput()->setText(QStringLiteral("Harbour & sea = calm \u00e9t\u00e9"));
        screen->descInput()->setText(QStringLiteral("Boats at dawn"));
        screen->tagsInput()->setText(keywords);
    }

    // An ASSERT that fails in here returns from this helper alone, and the calling test carries
    // on. The default password holds a space and an "&", so a sign-in form that did not encode its
    // values would be split or refused.
    void signIn(MorvikYtUploadViewController* screen, const QString& password = QStringLiteral("pa ss&word"))
    {
        screen->uploadButton()->click();
        settle();
        ASSERT_TRUE(visible(screen->loginView()));
        QTest::keyClicks(screen->ytLogin(), QStringLiteral("timelapser"));
        screen->ytPass()->setText(password);
        ASSERT_TRUE(enabled(screen->ytUpload()));
        screen->ytUpload()->click();
        settle();
    }
};

TEST_F(YouTubeScreenTest, TitleAndDescriptionAreNeededBeforeThePanelOpens)
{
    MorvikYtUploadViewController* screen = open();
    const struct {
        const char* title;
        const char* description;
        const char* feedback;
        bool opens;
    } cases[] = {
        {"", "", "Please type a valid title", false},
        {"", "Boats", "Please type a valid title", false},
        {"Harbour", "", "Please type a valid description", false},
        {"Harbour", "Boats", "", true},
    };
    // The same screen serves all four rows, so the panel is closed and the label cleared first.
    // Otherwise the last row, which expects empty feedback, would still read the description
    // message left by the third.
    for (const auto& c : cases) {
        screen->animateLoginOut();
        static_cast<QLabel*>(screen->feedbackLabel())->clear();
        screen->titleInput()->setText(QString::fromLatin1(c.title));
        screen->descInput()->setText(QString::fromLatin1(c.description));
        screen->uploadButton()->click();
        settle();
        EXPECT_EQ(screen->feedbackLabel()->text(), QString::fromLatin1(c.feedback)) << c.title << "/" << c.description;
        EXPECT_EQ(visible(screen->loginView()), c.opens) << c.title << "/" << c.description;
    }
    // Even the row that opens the panel has sent nothing: requests wait for the panel's own upload
    // button.
    EXPECT_TRUE(services.requests().isEmpty());
}

TEST_F(YouTubeScreenTest, UploadIsEnabledExactlyWithUserNameAndPassword)
{
    MorvikYtUploadViewController* screen = open();
    const struct {
        const char* user;
        const char* password;
        bool enabled;
    } cases[] = {{"", "", false}, {"timelapser", "", false}, {"", "secret", false}, {"timelapser", "secret", true}};
    for (const auto& c : cases) {
        screen->ytLogin()->setText(QString::fromLatin1(c.user));
        screen->ytPass()->setText(QString::fromLatin1(c.password));
        // Setting text from code does not make a QLineEdit emit editingFinished, so the signal is
        // raised by hand once both fields hold the row's values.
        emit screen->ytPass()->editingFinished();
        EXPECT_EQ(enabled(screen->ytUpload()), c.enabled) << c.user << "/" << c.password;
    }
}

TEST_F(YouTubeScreenTest, UploadGoesToTheAccountsFeedAndEndsWithTheSuccessAlert)
{
    MorvikYtUploadViewController* screen = open();
    fillForm(screen);
    signIn(screen);
    ASSERT_TRUE(waitWhileTimeRuns([&] {
        return alertTitles().contains(QStringLiteral("Upload Complete"));
    }));
    EXPECT_EQ(screen->feedbackLabel()->text(), QStringLiteral("Upload success"));
    EXPECT_FALSE(idleTimerOff());
    // The ticket pointer is back to null after the end, so the screen no longer refers to a
    // finished upload.
    EXPECT_EQ(screen->uploadTicket(), nullptr);

    const auto uploads = services.requestsTo(youTube.uploadPath());
    // Exactly one request means that a successful upload is not sent twice. The ASSERT also
    // protects the uploads[0] below.
    ASSERT_EQ(uploads.size(), 1);
    const auto video = YouTubeTestService::readUpload(uploads[0]);
    EXPECT_EQ(video.title, QStringLiteral("Harbour & sea = calm \u00e9t\u00e9"));
    EXPECT_EQ(video.keywords, QStringLiteral("rain, city, night"));
    EXPECT_EQ(video.category, QStringLiteral("People"));
    EXPECT_EQ(video.slug, "Harbour at dawn.mp4");
    EXPECT_EQ(video.movieType, "video/mp4");
    EXPECT_EQ(video.movie, QByteArray(96 * 1024, 'y'));
    EXPECT_TRUE(logs.contains(QStringLiteral("Youtube Progress")));
    EXPECT_TRUE(logs.contains(QStringLiteral("Success")));
    // Neither the password nor the start of the developer key may show up in a log line, and the
    // password may not reach the settings files either.
    for (const QString& line : logs.lines())
        EXPECT_FALSE(line.contains(QStringLiteral("pa ss&word")) || line.contains(QStringLiteral("dev_key_1")))
            << line.toStdString();
    EXPECT_FALSE(settingsFiles().contains("pa ss&word"));

    // The alert's answer leaves the screen.
    shownAlert()->firstButton()->click();
    settle();
    EXPECT_NE(navigation.topViewController(), screen);
}

TEST_F(YouTubeScreenTest, ARefusedSignInShowsTheCredentialsFailure)
{
    MorvikYtUploadViewController* screen = open();
    fillForm(screen);
    signIn(screen, QStringLiteral("wrong"));
    ASSERT_TRUE(waitWhileTimeRuns([&] {
        return alertTitles().contains(QStringLiteral("Upload Failed"));
    }));
    EXPECT_EQ(shownAlert()->messageLabel()->text(),
              QStringLiteral("A error ocurred when uploading, make sure your credentials are correct and please try again !"));
    EXPECT_TRUE(logs.contains(QStringLiteral("Failed")));
    EXPECT_FALSE(idleTimerOff());
    // A refused sign-in ends before the movie is posted, so the upload path has seen no request.
    EXPECT_TRUE(services.requestsTo(youTube.uploadPath()).isEmpty());
}

TEST_F(YouTubeScreenTest, AFailingServiceIsNotToldAsWrongCredentials)
{
    // One failure is enough here, because status 500 is not retried: the first answer already ends
    // the upload. The alert must then carry the server error text and not the advice about
    // credentials.
    youTube.failUploads(1, 500);
    MorvikYtUploadViewController* screen = open();
    fillForm(screen);
    signIn(screen);
    ASSERT_TRUE(waitWhileTimeRuns([&] {
        return alertTitles().contains(QStringLiteral("Upload Failed"));
    }));
    EXPECT_EQ(shownAlert()->messageLabel()->text(), QString::fromLatin1(MorvikFormScreen::serverErrorText));
}

TEST_F(YouTubeScreenTest, ASilentServiceEndsInTheFailureAlertOnceItsSendsTimeOut)
{
    youTube.holdUploads(true);
    MorvikYtUploadViewController* screen = open();
    fillForm(screen);
    signIn(screen);
    // A held upload is received but not answered. Each round waits for the next send, checks that
    // no alert has come yet, then lets the silence limit pass plus four first retry delays, which
    // leaves room for pauses that double from 1 to 2 to 4 delays. The failure alert is due only
    // after the last permitted send.
    for (int send = 1; send <= platform::net::YouTubeUploadTicket::maxAttempts; ++send) {
        ASSERT_TRUE(waitUntil([&] { return services.requestsTo(youTube.uploadPath()).size() == send; })) << send;
        EXPECT_TRUE(alertTitles().isEmpty());
        settle(platform::net::TransferLimits::defaultSilence + 4 * platform::net::YouTubeUploadTicket::firstRetryDelay);
    }
    ASSERT_TRUE(waitWhileTimeRuns([&] {
        return alertTitles().contains(QStringLiteral("Upload Failed"));
    }));
    EXPECT_FALSE(idleTimerOff());
}

TEST_F(YouTubeScreenTest, PartOfTheMovieSentShowsItsShareInTextAndBar)
{
    // Bodies stop after 1 MiB while the movie is 32 MiB, so about a thirty-second of it gets
    // through and the progress stays at a partial share long enough to be checked.
    services.stallBodiesAfter(1024 * 1024);  // the movie stalls part of the way
    auto* big = new MorvikYtUploadViewController;
    big->setRenderedData(makeClip(QByteArray(32 * 1024 * 1024, 'y')));
    push(big);
    fillForm(big);
    signIn(big);
    expectPartProgress();
    pressProgressCancel();
    services.stallBodiesAfter(-1);
}

TEST_F(YouTubeScreenTest, WithoutTheDeveloperKeyItSaysSoAndOpensNoPanel)
{
    // The key is removed before the screen is opened, since the alert is expected from opening it,
    // without a press of any button.
    qunsetenv("MORVIK_YOUTUBEDEVELOPERKEY");
    MorvikYtUploadViewController* screen = open();
    ASSERT_TRUE(waitWhileTimeRuns([&] {
        return alertTitles().contains(QStringLiteral("Service key missing"));
    }));
    const QString message = shownAlert()->messageLabel()->text();
    // The message has to name the setting, its environment variable, and the section and file it
    // can be put in, so that a user can act on it.
    for (const char* named : {"youtubedeveloperkey", "MORVIK_YOUTUBEDEVELOPERKEY", "[keys]", "keys.conf"})
        EXPECT_TRUE(message.contains(QLatin1String(named))) << message.toStdString();
    shownAlert()->firstButton()->click();
    settle();
    fillForm(screen);
    screen->uploadButton()->click();
    settle();
    // The form is completely filled in at this point, so the missing key is what keeps the panel
    // closed.
    EXPECT_FALSE(visible(screen->loginView()));
    EXPECT_TRUE(alertTitles().contains(QStringLiteral("Service key missing")));
}

TEST_F(YouTubeScreenTest, WholeMovieSentShowsProcessingAndCancelStopsIt)
{
    MorvikYtUploadViewController* screen = open();
    // Cancel with nothing running changes nothing.
    screen->progressDismissedWithCode(MorvikUploadScreen::progressCode, MorvikWidgetProgress::cancelCode);
    EXPECT_TRUE(screen->feedbackLabel()->text().isEmpty());

    youTube.holdUploads(true);
    fillForm(screen);
    signIn(screen);
    ASSERT_TRUE(waitUntil([&] { return !services.requestsTo(youTube.uploadPath()).isEmpty(); }));
    // With the whole body sent and the answer held back, the screen sits between the end of the
    // transfer and the result. That is the state in which this message is expected and the idle
    // timer must stay off.
    ASSERT_TRUE(waitUntil([&] { return progressMessage() == QStringLiteral("Processing on Server"); }));
    EXPECT_TRUE(idleTimerOff());
    pressProgressCancel();
    EXPECT_EQ(screen->feedbackLabel()->text(), QStringLiteral("Upload cancelled"));
    EXPECT_EQ(screen->uploadTicket(), nullptr);
    EXPECT_FALSE(idleTimerOff());
    settle();
    // Events are processed once more before this check, so a late failure or success alert from
    // the cancelled upload would be noticed.
    EXPECT_TRUE(alertTitles().isEmpty());
}

}  // namespace
