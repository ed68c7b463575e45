/*
 * Drives the sign-up form with a log-in screen beneath it, through its local checks, the server's
 * answers and the keyboard. fill() sets the four inputs, and signUpValid() submits an acceptable
 * form and waits for the alert that tells the answer. A form that fails a local check must send
 * nothing, whereas a submitted one ends in an alert whose button either returns to the log-in or
 * leaves the form open. The server's answer has to be set before the form is submitted.
 */
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "UploadFixture.h"
#include "online/MorvikLoginViewController.h"
#include "online/MorvikSignupViewController.h"
#include "support/WaitUntil.h"

namespace {

class SignupTest : public UploadFixture {
protected:
    // The log-in goes first so that leaving the sign-up uncovers it; several tests check that very
    // screen afterwards.
    SignupTest()
    {
        push(login);
        push(signup);
    }
    void fill(const char* username, const char* password, const char* confirm, const char* email)
    {
        signup->usernameInput()->setText(QString::fromUtf8(username));
        signup->passwordInput()->setText(QString::fromUtf8(password));
        signup->confirmInput()->setText(QString::fromUtf8(confirm));
        signup->emailInput()->setText(QString::fromUtf8(email));
    }
    // Signs up with a valid form and waits for the answer's alert.
    void signUpValid()
    {
        fill("ana", "secret", "secret", "ana@example.org");
        signup->signupButton()->click();
        ASSERT_TRUE(waitForRequests(signupPath));
        // The alert is built when the reply has been handled, which is later than the arrival of
        // the request at the server, so both are awaited.
        ASSERT_TRUE(testing_support::waitUntil([&] { return shownAlert() != nullptr; }));
        settle();
    }

    // Both screens are made after the base fixture has stored the server's address and before the
    // constructor body pushes them.
    MorvikLoginViewController* login = new MorvikLoginViewController;
    MorvikSignupViewController* signup = new MorvikSignupViewController;
};

// One form with the text it is refused with and the input that must take the focus.
struct LocalCheck {
    const char* username;
    const char* password;
    const char* confirm;
    const char* email;
    const char* status;
    int focusTag;  // 1 user name, 2 password, 3 confirmation, 4 e-mail
};

class SignupCheckTest : public SignupTest, public ::testing::WithParamInterface<LocalCheck> {};

TEST_P(SignupCheckTest, StopsAtTheFirstFaultWithTheFocusOnIt)
{
    const LocalCheck& check = GetParam();
    fill(check.username, check.password, check.confirm, check.email);
    signup->signupButton()->click();
    settle();
    EXPECT_EQ(signup->feedbackLabel()->text(), QString::fromUtf8(check.status));
    // The order must follow the focus tags, which count from 1: tag 4 picks index 3, the e-mail
    // input.
    QLineEdit* fields[] = {signup->usernameInput(), signup->passwordInput(), signup->confirmInput(),
                           signup->emailInput()};
    EXPECT_TRUE(fields[check.focusTag - 1]->hasFocus());
    // A refused form must be stopped before the network is used.
    EXPECT_TRUE(server.requestsTo(signupPath).isEmpty());
}

// The empty form has a fault in each field but reports only the user name, so the checks run from
// the top. Two characters are too few for a name or a password, while "ana" and "secret" pass. The
// last row differs only in the case of one letter, and the focus goes to the password, not to the
// confirmation.
INSTANTIATE_TEST_SUITE_P(
    Checks, SignupCheckTest,
    ::testing::Values(LocalCheck{"", "", "", "", "Type a valid username", 1},
                      LocalCheck{"an", "secret", "secret", "a@b.c", "Type a valid username", 1},
                      LocalCheck{"ana", "se", "se", "a@b.c", "Type a valid password", 2},
                      LocalCheck{"ana", "secret", "", "a@b.c", "Type a valid confirmation", 3},
                      LocalCheck{"ana", "secret", "secret", "ab", "Type a valid email", 4},
                      LocalCheck{"ana", "secret", "secreT", "a@b.c", "Your password confirmation doesn't match", 2}),
    [](const auto& p) { return "Check" + std::to_string(p.index); });

// One reply with the feedback and alert title expected from it; backToLogin tells whether closing
// the alert leaves the form.
struct ServerAnswer {
    QByteArray body;
    int status;
    const char* statusLine;
    const char* alertTitle;
    bool backToLogin;
};

class SignupAnswerTest : public SignupTest, public ::testing::WithParamInterface<ServerAnswer> {};

TEST_P(SignupAnswerTest, ShowsTheAnswerAndLeavesOnlyAfterACreatedAccount)
{
    const ServerAnswer& answer = GetParam();
    server.setAnswer(signupPath, {answer.body, answer.status});
    // The typed name marks this log-in screen: finding it again proves that the sign-up returned
    // to the same screen and not to a fresh one.
    login->usernameField()->setText(QStringLiteral("kept"));
    signUpValid();
    EXPECT_EQ(signup->feedbackLabel()->text(), QString::fromUtf8(answer.statusLine));
    // A failed ASSERT inside signUpValid() ends only that helper, so the alert is checked again
    // before it is used.
    MorvikWidgetAlert* alert = shownAlert();
    ASSERT_TRUE(alert);
    EXPECT_EQ(alert->titleLabel()->text(), QString::fromUtf8(answer.alertTitle));
    EXPECT_EQ(alert->firstButton()->text(), QStringLiteral("  Ok"));

    const QPointer<MorvikSignupViewController> screen(signup);
    alert->firstButton()->click();
    settle();
    if (answer.backToLogin) {
        EXPECT_EQ(navigation.topViewController(), login);
        EXPECT_EQ(login->usernameField()->text(), QStringLiteral("kept"));
    } else {
        // After a refusal, closing the alert clears the feedback but keeps the typed form, so the
        // user can correct it and send it again.
        EXPECT_EQ(navigation.topViewController(), signup);
        EXPECT_TRUE(signup->feedbackLabel()->text().isEmpty());
        EXPECT_EQ(signup->usernameInput()->text(), QStringLiteral("ana"));
    }
}

// Zero and text that is no number both count as a connection error, while -1 and -2 name the field
// that is taken, even with a line break after the number. The same body "31" creates an account
// with status 200 and is a server error with 500, so the status outweighs the body.
INSTANTIATE_TEST_SUITE_P(
    Answers, SignupAnswerTest,
    ::testing::Values(ServerAnswer{"0", 200, "Please try again !", "Connection error", false},
                      ServerAnswer{"-1", 200, "Try a different email", "Email exists", false},
                      ServerAnswer{"-2\n", 200, "Try a different username", "Username exists", false},
                      ServerAnswer{"31", 200, "", "Welcome to Morvik Gallery", true},
                      ServerAnswer{"-7", 200, "", "Welcome to Morvik Gallery", false},
                      ServerAnswer{"not a number", 200, "Please try again !", "Connection error", false},
                      ServerAnswer{"31", 500, "Please try again !", "Server error", false}),
    [](const auto& p) { return "Answer" + std::to_string(p.index); });

TEST_F(SignupTest, SendsTheFormWithTheMachineAndAWelcomeNamingTheGallery)
{
    server.setAnswer(signupPath, {"5"});
    signUpValid();
    const QList<std::pair<QString, QString>> fields = formFields(server.requestsTo(signupPath).value(0).body);
    // Asserted because the at() calls below need five fields; a missing request gives fewer and
    // stops the test here.
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(fields.at(0), std::pair(QStringLiteral("username"), QStringLiteral("ana")));
    EXPECT_EQ(fields.at(1), std::pair(QStringLiteral("password"), QStringLiteral("secret")));
    EXPECT_EQ(fields.at(2), std::pair(QStringLiteral("email"), QStringLiteral("ana@example.org")));
    EXPECT_EQ(fields.at(3).first, QStringLiteral("model"));
    // The model depends on the machine that runs the test, so only the separator inside it is
    // checked.
    EXPECT_TRUE(fields.at(3).second.contains(QStringLiteral(" : "))) << fields.at(3).second.toStdString();
    EXPECT_EQ(fields.at(4), std::pair(QStringLiteral("mode"), QStringLiteral("normal")));
    EXPECT_TRUE(shownAlert()->messageLabel()->text().endsWith(QStringLiteral(" !")));
}

TEST_F(SignupTest, NoServerIsAConnectionError)
{
    // No request can reach the test server now, so the test waits for the alert alone and does not
    // use signUpValid().
    pointAtClosedPort();
    fill("ana", "secret", "secret", "ana@example.org");
    signup->signupButton()->click();
    ASSERT_TRUE(testing_support::waitUntil([&] { return shownAlert() != nullptr; }));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Connection error")});
    EXPECT_TRUE(logs.contains(QStringLiteral("Failure")));
}

TEST_F(SignupTest, ARedirectToAnotherServerTakesTheFormNowhere)
{
    testing_support::GalleryTestServer elsewhere;
    // A followed 307 would repeat the whole form, password and e-mail included, at the second
    // server. The refused redirect is told with the same alert as an unreachable server.
    server.setAnswer(signupPath, {{}, 307, {}, false, {"Location: " + elsewhere.baseUrl().toEncoded() + signupPath}});
    fill("ana", "secret", "secret", "ana@example.org");
    signup->signupButton()->click();
    ASSERT_TRUE(testing_support::waitUntil([&] { return shownAlert() != nullptr; }));
    EXPECT_EQ(alertTitles(), QStringList{QStringLiteral("Connection error")});
    EXPECT_TRUE(elsewhere.requests().isEmpty());
}

TEST_F(SignupTest, OnlyTheEmailTakesMoreThanTwentyCharacters)
{
    // The text has 38 characters, 26 letters and 12 for the rest. The first three inputs must stop
    // at 20 and the e-mail must keep all 38.
    const QString longText = QStringLiteral("abcdefghijklmnopqrstuvwxyz@example.org");
    for (QLineEdit* field : {signup->usernameInput(), signup->passwordInput(), signup->confirmInput()}) {
        QTest::keyClicks(field, longText);
        EXPECT_EQ(field->text().size(), 20);
    }
    QTest::keyClicks(signup->emailInput(), longText);
    EXPECT_EQ(signup->emailInput()->text(), longText);
}

TEST_F(SignupTest, ReturnWalksTheFieldsAndLaterLeaves)
{
    // Old feedback is put in place to show that Return clears it while moving on.
    signup->feedbackLabel()->setText(QStringLiteral("old"));
    signup->usernameInput()->setFocus();
    QTest::keyClick(signup->usernameInput(), Qt::Key_Return);
    EXPECT_TRUE(signup->passwordInput()->hasFocus());
    EXPECT_TRUE(signup->feedbackLabel()->text().isEmpty());
    QTest::keyClick(signup->passwordInput(), Qt::Key_Return);
    EXPECT_TRUE(signup->confirmInput()->hasFocus());
    QTest::keyClick(signup->confirmInput(), Qt::Key_Return);
    EXPECT_TRUE(signup->emailInput()->hasFocus());
    // The last Return signs up: the empty form is refused here.
    QTest::keyClick(signup->emailInput(), Qt::Key_Return);
    // No waiting is needed, because the local checks run within the key press itself.
    EXPECT_EQ(signup->feedbackLabel()->text(), QStringLiteral("Type a valid username"));

    signup->cancelButton()->click();
    settle();
    EXPECT_EQ(navigation.topViewController(), login);
}

}  // namespace
