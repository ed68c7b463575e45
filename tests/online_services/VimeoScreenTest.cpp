#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QUrlQuery>

#include "VideoScreenFixture.h"
#include "online/MorvikVimeoService.h"
#include "online/MorvikVimeoSignInViewController.h"
#include "online/MorvikVimeoUploadViewController.h"
#include "platform/net/OAuthWebSignIn.h"
#include "platform/services/Keychain.h"
#include "support/WaitUntil.h"

using testing_support::VimeoTestService;
using testing_support::waitUntil;

namespace {

// The keychain answers through a callback, so this waits until it has run. No value means that the
// read gave none or, with a failed expectation, that no answer came.
std::optional<QString> keychainItem(const char* name)
{
    bool done = false;
    std::optional<QString> value;
    platform::Keychain::readPassword(QString::fromLatin1(name), [&](std::optional<QString> read) {
        value = std::move(read);
        done = true;
    });
    EXPECT_TRUE(waitUntil([&] { return done; }));
    return value;
}

void removeKeychainItem(const char* name)
{
    bool done = false;
    // The outcome is ignored on purpose: only the answer matters, so removing an item that is not
    // there does not fail the test.
    platform::Keychain::deletePassword(QString::fromLatin1(name), [&](platform::Keychain::Outcome) { done = true; });
    EXPECT_TRUE(waitUntil([&] { return done; }));
}

class VimeoScreenTest : public VideoScreenFixture {
protected:
    // Pushes a screen that is ready to upload, with a clip of 80 KiB and both texts filled in. The
    // sign-in hook is connected before any button is pressed, so it catches the first sign-in too.
    MorvikVimeoUploadViewController* open()
    {
        auto* screen = new MorvikVimeoUploadViewController;
        screen->setRenderedData(makeClip(QByteArray(80 * 1024, 'v')));
        push(screen);
        // The ampersand, equals sign and accented letters need escaping in form and query data, so
        // text put in raw would come out changed.
        screen->titleInput()->setText(QStringLiteral("Harbour & sea = calm \u00e9t\u00e9"));
        screen->descInput()->setPlainText(QStringLiteral("Two lines\nof boats"));
        // The browser of the test approves at once and comes back to the sign-in's callback.
        QObject::connect(screen, &MorvikVimeoUploadViewController::signInShown, screen, [this] {
            ++signInsShown;
            // The hook relies on the sign-in screen already being on top when signInShown is
            // emitted.
            auto* signIn = dynamic_cast<MorvikVimeoSignInViewController*>(navigation.topViewController());
            ASSERT_NE(signIn, nullptr);
            signIn->webSignIn()->setBrowserOpener([this](const QUrl& page) {
                // The page counts as opened but no callback follows, so the sign-in stays pending
                // until it is abandoned.
                if (!approve)
                    return true;
                QUrl back = vimeo.callback();
                QUrlQuery query;
                // The token is taken from the page's own address, so the callback refers to the
                // sign-in that opened it.
                query.addQueryItem(QStringLiteral("oauth_token"), QUrlQuery(page).queryItemValue(QStringLiteral("oauth_token")));
                query.addQueryItem(QStringLiteral("oauth_verifier"), QStringLiteral("verifier-1"));
                back.setQuery(query);
                // This request plays the redirect a browser would follow to the callback address.
                QNetworkReply* reply = browser.get(QNetworkRequest(back));
                QObject::connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
                return true;
            });
        });
        return screen;
    }

    bool alertShown(const char* title)
    {
        return waitWhileTimeRuns([&] {
            return alertTitles().contains(QString::fromLatin1(title));
        });
    }

    void leave(MorvikVimeoUploadViewController* screen)
    {
        // The alert goes first, as it lies over the screen. Its button may already have led away
        // from the screen, so the pop happens only if the screen is still on top.
        if (MorvikWidgetAlert* alert = shownAlert())
            alert->firstButton()->click();
        settle();
        if (navigation.topViewController() == screen)
            navigation.popViewControllerAnimated(false);
        settle();
    }

    QNetworkAccessManager browser;
    bool approve = true;
    int signInsShown = 0;
};

TEST_F(VimeoScreenTest, TitleAndDescriptionAreNeeded)
{
    MorvikVimeoUploadViewController* screen = open();
    // Each row leaves just one field empty, so the feedback can only come from that field.
    const struct {
        const char* title;
        const char* description;
        const char* feedback;
    } cases[] = {{"", "Boats", "Please type a valid title"}, {"Harbour", "", "Please type a valid description"}};
    for (const auto& c : cases) {
        screen->titleInput()->setText(QString::fromLatin1(c.title));
        screen->descInput()->setPlainText(QString::fromLatin1(c.description));
        screen->uploadButton()->click();
        settle();
        EXPECT_EQ(screen->feedbackLabel()->text(), QString::fromLatin1(c.feedback));
    }
    // Both refusals come before any sign-in or network call.
    EXPECT_EQ(signInsShown, 0);
    EXPECT_TRUE(services.requests().isEmpty());
}

// One test for every use of the keychain items: ctest runs test processes side by side.
TEST_F(VimeoScreenTest, SignInOnceKeepsTheTokenForLaterScreens)
{
    // An earlier run may have left items behind, and the first upload has to begin without a
    // stored token.
    removeKeychainItem(MorvikVimeoService::tokenItem);
    removeKeychainItem(MorvikVimeoService::secretItem);

    MorvikVimeoUploadViewController* first = open();
    first->uploadButton()->click();
    ASSERT_TRUE(alertShown("Upload Complete"));
    EXPECT_EQ(signInsShown, 1);
    // The sign-in screen has removed itself and the upload went on without a second press.
    EXPECT_EQ(navigation.topViewController(), first);
    EXPECT_EQ(vimeo.badSignatures(), 0);
    // A first upload with its sign-in makes six service calls in all.
    EXPECT_EQ(vimeo.calls().size(), 6);
    EXPECT_EQ(keychainItem(MorvikVimeoService::tokenItem), QString::fromLatin1(VimeoTestService::accessToken));
    EXPECT_EQ(keychainItem(MorvikVimeoService::secretItem), QString::fromLatin1(VimeoTestService::accessSecret));
    EXPECT_FALSE(idleTimerOff());
    leave(first);

    // A later screen (as in a later run) uploads without signing in.
    MorvikVimeoUploadViewController* second = open();
    second->uploadButton()->click();
    ASSERT_TRUE(alertShown("Upload Complete"));
    // The count is unchanged from the first upload, so the token came from the keychain.
    EXPECT_EQ(signInsShown, 1);
    leave(second);

    // With one item gone sign-in starts again; left, it fails, and the next Start Upload
    // signs in anew instead of going on without a token.
    removeKeychainItem(MorvikVimeoService::secretItem);
    approve = false;
    MorvikVimeoUploadViewController* third = open();
    third->uploadButton()->click();
    settle();
    // The stored items are read asynchronously, so the second sign-in does not appear directly
    // after the click.
    ASSERT_TRUE(waitUntil([&] { return signInsShown == 2; }));
    settle();
    auto* signIn = dynamic_cast<MorvikVimeoSignInViewController*>(navigation.topViewController());
    ASSERT_NE(signIn, nullptr);
    signIn->abandonButton()->click();
    ASSERT_TRUE(alertShown("Upload Failed"));
    EXPECT_EQ(navigation.topViewController(), third);
    // The uploads before this one logged no error, so the single line comes from the abandoned
    // sign-in.
    EXPECT_TRUE(logs.lines().filter(QStringLiteral("Erro ")).size() == 1);
    // No signer may remain after the failure, or the next press would upload with it instead of
    // signing in.
    EXPECT_FALSE(third->signedAuth());
    shownAlert()->firstButton()->click();
    settle();
    approve = true;
    // Bad signatures are compared with the count before this upload, so earlier calls do not
    // decide the result.
    const int badBefore = vimeo.badSignatures();
    third->uploadButton()->click();
    ASSERT_TRUE(alertShown("Upload Complete"));
    EXPECT_EQ(signInsShown, 3);
    EXPECT_EQ(vimeo.badSignatures(), badBefore);
    leave(third);

    // A stored token the service no longer takes (401) is removed and the account
    // signed in anew; the new token is kept.
    int written = 0;
    // Both items are overwritten, since a missing one would start sign-in without the stored token
    // ever being tried.
    for (const char* item : {MorvikVimeoService::tokenItem, MorvikVimeoService::secretItem})
        platform::Keychain::writePassword(QString::fromLatin1(item), QStringLiteral("revoked"),
                                          [&](platform::Keychain::Outcome) { ++written; });
    // The writes finish in their own time; opening the screen before both are done could still
    // find the old state.
    ASSERT_TRUE(waitUntil([&] { return written == 2; }));
    MorvikVimeoUploadViewController* fourth = open();
    fourth->uploadButton()->click();
    ASSERT_TRUE(alertShown("Upload Complete"));
    // One more than before: the refused token led to exactly one new sign-in, and the upload then
    // completed.
    EXPECT_EQ(signInsShown, 4);
    EXPECT_TRUE(logs.contains(QStringLiteral("Vimeo refused the stored token; signing in anew")));
    EXPECT_EQ(keychainItem(MorvikVimeoService::tokenItem), QString::fromLatin1(VimeoTestService::accessToken));
    leave(fourth);

    removeKeychainItem(MorvikVimeoService::tokenItem);
    // The lines are searched after all the sign-ins, the refusal and the failure, so the error
    // paths are covered as well.
    for (const QString& line : logs.lines()) {
        for (const char* secret : {VimeoTestService::accessToken, VimeoTestService::accessSecret, VimeoTestService::consumerSecret})
            EXPECT_FALSE(line.contains(QLatin1String(secret))) << line.toStdString();
    }
    // The access secret belongs in the keychain and must not reach the settings on disk.
    EXPECT_FALSE(settingsFiles().contains(VimeoTestService::accessSecret));
}

TEST_F(VimeoScreenTest, PartOfTheMovieSentShowsItsShareInTextAndBar)
{
    platform::net::OAuthSigner signer(QString::fromLatin1(VimeoTestService::consumerKey),
                                      QString::fromLatin1(VimeoTestService::consumerSecret));
    // With token credentials already set, the upload starts without a sign-in.
    signer.setTokenCredentials(QString::fromLatin1(VimeoTestService::accessToken), QString::fromLatin1(VimeoTestService::accessSecret));
    auto* screen = new MorvikVimeoUploadViewController;
    // 32 MiB is far more than the 1 MiB read before the stall plus the buffers on the way, so the
    // client cannot finish sending.
    screen->setRenderedData(makeClip(QByteArray(32 * 1024 * 1024, 'v')));
    push(screen);
    screen->titleInput()->setText(QStringLiteral("Harbour"));
    screen->descInput()->setPlainText(QStringLiteral("Boats"));
    screen->setSignedAuth(&signer);
    // Set before the click so that it holds from the first call. Calls with bodies below 1 MiB
    // never reach the limit and are answered as usual.
    services.stallBodiesAfter(1024 * 1024);  // the movie stalls part of the way
    screen->uploadButton()->click();
    expectPartProgress();
    // The upload is cancelled before the stall is lifted; the other way round, the movie could run
    // on to its end.
    pressProgressCancel();
    services.stallBodiesAfter(-1);
    // The signer is a local of this test, so the screen has to let go of it before it is
    // destroyed.
    screen->setSignedAuth(nullptr);
}

TEST_F(VimeoScreenTest, WithoutTheConsumerKeysItSaysSoAndSendsNothing)
{
    // The fixture's constructor has set the variable, so it is taken away here, before open()
    // builds the screen.
    qunsetenv("MORVIK_VIMEOCONSUMERSECRET");
    MorvikVimeoUploadViewController* screen = open();
    ASSERT_TRUE(alertShown("Service key missing"));
    const QString message = shownAlert()->messageLabel()->text();
    EXPECT_TRUE(message.contains(QLatin1String("vimeoconsumersecret"))) << message.toStdString();
    // Only the missing key may be named, not the one that is set.
    EXPECT_FALSE(message.contains(QLatin1String("vimeoconsumerkey "))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("MORVIK_VIMEOCONSUMERSECRET"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QLatin1String("keys.conf"))) << message.toStdString();
    shownAlert()->firstButton()->click();
    settle();
    // The alert appears once on opening and again on each attempt to upload, so dismissing it does
    // not open a way past the check.
    screen->uploadButton()->click();
    ASSERT_TRUE(alertShown("Service key missing"));
    EXPECT_EQ(signInsShown, 0);
    EXPECT_TRUE(services.requests().isEmpty());
}

TEST_F(VimeoScreenTest, CancelOnThePanelStopsTheRunningCall)
{
    MorvikVimeoUploadViewController* screen = open();
    platform::net::OAuthSigner signer(QString::fromLatin1(VimeoTestService::consumerKey),
                                      QString::fromLatin1(VimeoTestService::consumerSecret));
    signer.setTokenCredentials(QString::fromLatin1(VimeoTestService::accessToken), QString::fromLatin1(VimeoTestService::accessSecret));
    screen->setSignedAuth(&signer);

    // Cancel with no call running changes nothing.
    screen->progressDismissedWithCode(MorvikUploadScreen::progressCode, MorvikWidgetProgress::cancelCode);
    EXPECT_TRUE(screen->feedbackLabel()->text().isEmpty());

    // The service takes the "upload" call but leaves it unanswered, which keeps the screen waiting
    // for as long as the test needs.
    vimeo.hold(QStringLiteral("upload"));
    screen->uploadButton()->click();
    ASSERT_TRUE(waitUntil([&] { return vimeo.calls().contains(QStringLiteral("upload")); }));
    // The call's arrival and the panel's text are separate events, so both are awaited before
    // Cancel is pressed.
    ASSERT_TRUE(waitUntil([&] { return progressMessage() == QStringLiteral("Processing on Server"); }));
    EXPECT_TRUE(idleTimerOff());
    pressProgressCancel();
    EXPECT_EQ(screen->feedbackLabel()->text(), QStringLiteral("Upload cancelled"));
    EXPECT_FALSE(screen->sequence().isRunning());
    // The idle timer is off only while the upload runs; a cancel has to turn it on again just as a
    // finished upload does.
    EXPECT_FALSE(idleTimerOff());
    // Gives an aborted reply time to come in, which must not raise a failure alert after the
    // user's own cancel.
    settle();
    EXPECT_TRUE(alertTitles().isEmpty());
    screen->setSignedAuth(nullptr);
}

}  // namespace
