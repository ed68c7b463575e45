// Run where no keychain answers: the session bus of this test process leads nowhere.
#include <QPushButton>
#include <QtGlobal>

#include "UploadFixture.h"
#include "online/MorvikLoginViewController.h"
#include "support/WaitUntil.h"
#include "widgets/MorvikWidgetToast.h"

namespace {

// Before the application and any bus connection are made.
const bool noSessionBus = qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/morvik-test-bus");

class NoKeychainTest : public UploadFixture {
protected:
    // With None the base fixture does not start the test's own keychain service, so the bus
    // address set above stays the one in use.
    NoKeychainTest() : UploadFixture(Keychain::None) {}
    // Returns as soon as the request has arrived, without waiting for the screen to handle the
    // reply; the test waits for the log lines it needs.
    void logIn()
    {
        auto* login = new MorvikLoginViewController;
        push(login);
        login->usernameField()->setText(QStringLiteral("ana"));
        login->passwordField()->setText(QStringLiteral("secret"));
        login->storeCheck()->setChecked(true);
        const qsizetype before = server.requestsTo(loginPath).size();
        login->loginButton()->click();
        ASSERT_TRUE(waitForRequests(loginPath, int(before + 1)));
    }
    // Log lines are counted because they remain after a toast has left the screen.
    int notices() const
    {
        return int(logs.lines().filter(QStringLiteral("The password cannot be remembered on this desktop")).size());
    }
};

TEST_F(NoKeychainTest, ARememberedLogInSaysOnceThatThePasswordIsNotKept)
{
    // Stops the test if the variable could not be set, since a keychain on the real session bus
    // might then answer.
    ASSERT_TRUE(noSessionBus);
    server.setAnswer(loginPath, {"42"});
    logIn();
    ASSERT_TRUE(testing_support::waitUntil([&] { return notices() == 1; }));
    settle();
    QStringList toasts;
    for (MorvikWidgetToast* toast : navigation.view()->findChildren<MorvikWidgetToast*>())
        toasts.append(toast->messageLabel()->text());
    // Comparing whole lists also fails on a second toast or on one with another text.
    EXPECT_EQ(toasts, QStringList{QStringLiteral("The password cannot be remembered on this desktop")});
    // The upload opens all the same.
    EXPECT_EQ(navigation.topViewController()->metaObject()->className(), QByteArray("MorvikUploadViewController"));

    // Said once a run.
    navigation.popToRootViewControllerAnimated(false);
    settle(10);
    logIn();
    ASSERT_TRUE(testing_support::waitUntil([&] { return logs.contains(QStringLiteral("Response is 42")); }));
    settle(1);
    // Nothing clears the logs between the two log-ins, so a repeated notice would make this 2.
    EXPECT_EQ(notices(), 1);
}

}  // namespace
