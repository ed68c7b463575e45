/*
 * Drives the log-in screen against a local test server and the keychain, checking the feedback
 * text, the screen stack, the logged id and the remembered credentials. The test fixture removes
 * remembered credentials first; openLogin() then pushes a screen and waits for it to finish
 * reading them, and logIn() fills the fields, clicks and waits for the logged outcome. A test sets
 * the server's answer before it logs in. Settings, keychain and logged id live outside the screen,
 * so they carry over from one log-in screen to the next.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "UploadFixture.h"
#include "online/MorvikLoginViewController.h"
#include "online/MorvikSignupViewController.h"
#include "online/MorvikUploadViewController.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/services/Keychain.h"
#include "support/WaitUntil.h"

namespace {

const QString usernameKey = QString::fromLatin1(MorvikLoginViewController::usernameKey);
const QString passwordItem = QString::fromLatin1(MorvikLoginViewController::passwordItem);

// Nothing stored and no answer in time both give an empty optional, but the second also fails the
// test through the expectation on the wait.
std::optional<QString> keychainPassword()
{
    bool done = false;
    std::optional<QString> secret;
    platform::Keychain::readPassword(passwordItem, [&](std::optional<QString> read) {
        secret = std::move(read);
        done = true;
    });
    EXPECT_TRUE(testing_support::waitUntil([&] { return done; }));
    return secret;
}

class LoginTest : public UploadFixture {
protected:
    // Settings and keychain can hold what an earlier test stored, so both are emptied here. The
    // outcome of the deletion is ignored, but its end is awaited: a late deletion could take away
    // a password that the test itself stores.
    LoginTest()
    {
        platform::UserDefaults::standard().removeObjectForKey(usernameKey);
        platform::Keychain::deletePassword(passwordItem, [this](platform::Keychain::Outcome) { m_cleared = true; });
        EXPECT_TRUE(testing_support::waitUntil([this] { return m_cleared; }));
    }

    // The screen reads the remembered credentials asynchronously. Returning before that ends would
    // let a test look at fields that are not filled in yet, or type into them while the read is
    // still pending.
    MorvikLoginViewController* openLogin(RenderedRecord* clip = nullptr)
    {
        auto* login = new MorvikLoginViewController;
        login->setRenderedData(clip);
        push(login);
        EXPECT_TRUE(testing_support::waitUntil([&] { return !login->isReadingCredentials(); }));
        return login;
    }
    // Logs in with the fields as given and waits for the server's answer.
    void logIn(MorvikLoginViewController* login, const QString& username, const QString& password, bool remember)
    {
        login->usernameField()->setText(username);
        login->passwordField()->setText(password);
        login->storeCheck()->setChecked(remember);
        // Requests are counted from the start of the test, so a second log-in must wait for a
        // higher number. With one request already received, before is 1 and the wait below is for
        // 2.
        const qsizetype before = server.requestsTo(loginPath).size();
        // Without this the outcome logged by an earlier log-in would end the wait below at once.
        logs.clear();
        login->loginButton()->click();
        ASSERT_TRUE(waitForRequests(loginPath, int(before + 1)));
        // The request reaching the server does not mean that the screen has handled the reply; the
        // log line does. Success and error both end the wait, so the calling test has to check
        // which one it was.
        ASSERT_TRUE(testing_support::waitUntil(
            [&] { return logs.contains(QStringLiteral("connection success")) || logs.contains(QStringLiteral("connection error")); }));
        settle();
    }

private:
    bool m_cleared = false;
};

// One reply of the server with the feedback text and the screen expected from it. The HTTP status
// comes last with a default of 200, so only the rows for a failing server give it.
struct LoginAnswer {
    const char* answer;
    const char* status;
    bool opensUpload;
    int httpStatus = 200;
};

class LoginAnswerTest : public LoginTest, public ::testing::WithParamInterface<LoginAnswer> {};

TEST_P(LoginAnswerTest, ShowsWhatTheServerSaid)
{
    server.setAnswer(loginPath, {QByteArray(GetParam().answer), GetParam().httpStatus});
    // The logged id is static and may hold the id of an earlier log-in, so a refused one is
    // checked against this value and not against zero.
    const int before = MorvikLoginViewController::getLoggedId();
    RenderedRecord* clip = makeClip();
    MorvikLoginViewController* login = openLogin(clip);
    logIn(login, QStringLiteral("ana"), QStringLiteral("pw"), false);

    EXPECT_EQ(login->feedbackLabel()->text(), QString::fromLatin1(GetParam().status));
    auto* upload = qobject_cast<MorvikUploadViewController*>(navigation.topViewController());
    EXPECT_EQ(upload != nullptr, GetParam().opensUpload);
    if (upload) {
        // The answer may have white space around the number: " 7\n" is trimmed to "7" and must
        // give the id 7.
        EXPECT_EQ(upload->loggedId(), QByteArray(GetParam().answer).trimmed().toInt());
        EXPECT_EQ(MorvikLoginViewController::getLoggedId(), upload->loggedId());
        EXPECT_EQ(upload->renderedData(), clip) << "the upload was not handed the clip to send";
        // The log-in stays beneath the upload.
        EXPECT_EQ(navigation.viewControllers().value(1), login);
    } else {
        EXPECT_EQ(MorvikLoginViewController::getLoggedId(), before);
    }
}

// A positive number opens the upload. Zero and a page that is no number are told as wrong
// credentials, while -3 leaves the checking text standing. The last row sends a valid id with
// status 503 and still expects the server error, so the status has to be judged before the body.
INSTANTIATE_TEST_SUITE_P(
    Answers, LoginAnswerTest,
    ::testing::Values(LoginAnswer{"42", "Processing ...", true}, LoginAnswer{" 7\n", "Processing ...", true},
                      LoginAnswer{"0", "These credentials doesn't match", false},
                      LoginAnswer{"<html>error</html>", "These credentials doesn't match", false},
                      LoginAnswer{"-3", "Checking your account ...", false},
                      // A failing server is not told as wrong credentials, whatever its page says.
                      LoginAnswer{"<html>error</html>", MorvikFormScreen::serverErrorText, false, 500},
                      LoginAnswer{"42", MorvikFormScreen::serverErrorText, false, 503}),
    [](const auto& p) { return "Answer" + std::to_string(p.index); });

TEST_F(LoginTest, NoServerSaysSo)
{
    MorvikLoginViewController* login = openLogin();
    // The address changes after the screen was opened, so the log-in must read the setting when
    // the button is clicked. logIn() cannot be used here, as it waits for a request that the test
    // server will not receive.
    pointAtClosedPort();
    login->usernameField()->setText(QStringLiteral("ana"));
    login->loginButton()->click();
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return logs.contains(QStringLiteral("connection error")) || logs.contains(QStringLiteral("connection success")); },
        testing_support::shortBound));
    // The wait above ends on either outcome, so the one that came is checked separately.
    EXPECT_TRUE(logs.contains(QStringLiteral("connection error")));
    EXPECT_EQ(login->feedbackLabel()->text(), QStringLiteral("Couldn't estabilish a connection"));
    EXPECT_EQ(navigation.topViewController(), login);
}

TEST_F(LoginTest, ARedirectToAnotherServerTakesTheCredentialsNowhere)
{
    testing_support::GalleryTestServer elsewhere;
    // Status 307 asks the client to repeat the same POST, body included, at the new address.
    // Following it would hand the user name and password to the second server, whose request list
    // must therefore stay empty.
    server.setAnswer(loginPath, {{}, 307, {}, false, {"Location: " + elsewhere.baseUrl().toEncoded() + loginPath}});
    MorvikLoginViewController* login = openLogin();
    logIn(login, QStringLiteral("ana"), QStringLiteral("secret"), false);
    EXPECT_EQ(login->feedbackLabel()->text(), QStringLiteral("Couldn't estabilish a connection"));
    EXPECT_EQ(navigation.topViewController(), login);
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(LoginTest, AnAnswerUnderTheSignUpLeavesItOnTop)
{
    server.setAnswer(loginPath, {"42"});
    MorvikLoginViewController* login = openLogin();
    // Holding back the server's reading delays the answer until the sign-up is open. Otherwise the
    // log-in could be answered first and the upload would open before the second click.
    server.pauseReading(true);
    login->usernameField()->setText(QStringLiteral("ana"));
    login->loginButton()->click();
    login->registerButton()->click();
    settle();
    auto* signup = qobject_cast<MorvikSignupViewController*>(navigation.topViewController());
    ASSERT_TRUE(signup);
    server.pauseReading(false);
    ASSERT_TRUE(testing_support::waitUntil([&] { return logs.contains(QStringLiteral("Response is 42")); }));
    settle();
    // The late answer still sets the logged id to 42 but pushes no upload: the stack stays at the
    // root, the log-in and the sign-up.
    EXPECT_EQ(navigation.topViewController(), signup);
    EXPECT_EQ(navigation.viewControllers().size(), 3);
    EXPECT_EQ(MorvikLoginViewController::getLoggedId(), 42);
}

TEST_F(LoginTest, SendsTheFieldsIntact)
{
    server.setAnswer(loginPath, {"0"});
    MorvikLoginViewController* login = openLogin();
    // Space, plus, ampersand, equals and percent all have a meaning in a form body. An unescaped
    // ampersand, for one, would cut the password to "p" and add a third field, which the
    // comparison of the whole list would show.
    logIn(login, QStringLiteral("an a+é"), QStringLiteral("p&w=1 %"), false);
    const QList<std::pair<QString, QString>> expected{{QStringLiteral("username"), QStringLiteral("an a+é")},
                                                      {QStringLiteral("password"), QStringLiteral("p&w=1 %")}};
    EXPECT_EQ(formFields(server.requestsTo(loginPath).value(0).body), expected);
}

TEST_F(LoginTest, RemembersOnlyWhenAskedAndNeverWritesThePasswordInTheClear)
{
    // logIn() clears the fixture's own logs each time, so a second capture keeps the lines of both
    // log-ins for the search at the end.
    platform::LogCapture everything;
    const QString password = QStringLiteral("Sea&Sky=42");
    server.setAnswer(loginPath, {"12"});
    logIn(openLogin(), QStringLiteral("ana"), password, true);
    // The password is stored asynchronously, so the keychain is polled; each poll is a complete
    // read that waits for its own answer.
    ASSERT_TRUE(testing_support::waitUntil([] { return keychainPassword().has_value(); }, testing_support::shortBound)) << "nothing was stored";
    EXPECT_EQ(keychainPassword(), QStringLiteral("Sea&Sky=42"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(usernameKey), QStringLiteral("ana"));

    // The next run's log-in comes filled in from the settings and the keychain.
    navigation.popToRootViewControllerAnimated(false);
    settle();
    MorvikLoginViewController* next = openLogin();
    EXPECT_EQ(next->usernameField()->text(), QStringLiteral("ana"));
    EXPECT_EQ(next->passwordField()->text(), password);
    EXPECT_TRUE(next->storeCheck()->isChecked());

    // Logging in without the check forgets both.
    logIn(next, QStringLiteral("ana"), password, false);
    // The removal from the keychain is asynchronous too and has to be awaited before the next
    // screen reads it.
    ASSERT_TRUE(testing_support::waitUntil([] { return !keychainPassword().has_value(); }));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(usernameKey), QString());
    navigation.popToRootViewControllerAnimated(false);
    settle();
    MorvikLoginViewController* forgotten = openLogin();
    EXPECT_TRUE(forgotten->usernameField()->text().isEmpty());
    EXPECT_TRUE(forgotten->passwordField()->text().isEmpty());
    EXPECT_FALSE(forgotten->storeCheck()->isChecked());

    // The settings are searched for the plain and the percent-encoded form: "Sea&Sky=42" would be
    // written as "Sea%26Sky%3D42" and slip past a search for the plain text alone.
    EXPECT_FALSE(settingsFiles().contains(password.toUtf8()));
    EXPECT_FALSE(settingsFiles().contains(QUrl::toPercentEncoding(password)));
    for (const QString& line : everything.lines())
        EXPECT_FALSE(line.contains(password)) << line.toStdString();
}

// The second log-in has the check off, which would erase the stored credentials if the server
// accepted it. Since the server refuses, neither the erasing nor the new name and password may
// take effect, so the choice has to be applied after the answer and not on the click.
TEST_F(LoginTest, ARefusedLogInChangesNoRememberedCredentials)
{
    server.setAnswer(loginPath, {"12"});
    logIn(openLogin(), QStringLiteral("ana"), QStringLiteral("first"), true);
    ASSERT_TRUE(testing_support::waitUntil([] { return keychainPassword().has_value(); }, testing_support::shortBound)) << "nothing was stored";
    EXPECT_EQ(keychainPassword(), QStringLiteral("first"));
    navigation.popToRootViewControllerAnimated(false);
    settle();
    server.setAnswer(loginPath, {"0"});
    logIn(openLogin(), QStringLiteral("bo"), QStringLiteral("second"), false);
    EXPECT_EQ(keychainPassword(), QStringLiteral("first"));
    EXPECT_EQ(platform::UserDefaults::standard().stringForKey(usernameKey), QStringLiteral("ana"));
}

TEST_F(LoginTest, FieldsRefuseTheTwentyFirstCharacterTypedOrPasted)
{
    MorvikLoginViewController* login = openLogin();
    for (QLineEdit* field : {login->usernameField(), login->passwordField()}) {
        field->setFocus();
        // Typing is cut off key by key: of 26 letters the first 20 stay.
        QTest::keyClicks(field, QStringLiteral("abcdefghijklmnopqrstuvwxyz"));
        EXPECT_EQ(field->text().size(), 20);
        field->clear();
        QTest::keyClicks(field, QStringLiteral("abcdefghijklmno"));
        // An insertion that does not fit is refused whole and not shortened. With 15 characters
        // present, 6 more would make 21 and change nothing, while the 5 inserted below fill the
        // field to exactly 20.
        field->insert(QStringLiteral("123456"));  // as a paste does
        EXPECT_EQ(field->text(), QStringLiteral("abcdefghijklmno"));
        field->insert(QStringLiteral("12345"));
        EXPECT_EQ(field->text().size(), 20);
    }
}

TEST_F(LoginTest, ReturnMovesOnThenLogsInAndEscapeGoesBack)
{
    server.setAnswer(loginPath, {"0"});
    MorvikLoginViewController* login = openLogin();
    login->usernameField()->setFocus();
    QTest::keyClick(login->usernameField(), Qt::Key_Return);
    EXPECT_TRUE(login->passwordField()->hasFocus());
    EXPECT_TRUE(login->usernameField()->text().isEmpty());
    // Both fields are still empty here, and Return in the password field must send the request all
    // the same.
    QTest::keyClick(login->passwordField(), Qt::Key_Return);
    ASSERT_TRUE(waitForRequests(loginPath));
    ASSERT_TRUE(testing_support::waitUntil(
        [&] { return logs.contains(QStringLiteral("connection error")) || logs.contains(QStringLiteral("connection success")); },
        testing_support::shortBound));
    EXPECT_TRUE(logs.contains(QStringLiteral("connection success")));

    // Escape is pressed in the user name field, not in the one that sent the form, and must take
    // the log-in off the stack, leaving only the root.
    QTest::keyClick(login->usernameField(), Qt::Key_Escape);
    settle();
    EXPECT_EQ(navigation.viewControllers().size(), 1);
}

TEST_F(LoginTest, SignUpOpensOverTheLogIn)
{
    MorvikLoginViewController* login = openLogin();
    login->registerButton()->click();
    settle();
    EXPECT_TRUE(qobject_cast<MorvikSignupViewController*>(navigation.topViewController()));
    EXPECT_EQ(login->registerButton()->text(), QStringLiteral("  Sign-Up"));
}

}  // namespace
