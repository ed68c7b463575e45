/*
 * Runs the log-in form from its first filling to the upload screen. Loading the view finds the
 * controls and then asks the keychain for a remembered password, which arrives in a callback. The
 * button or the return key in the last field sends the texts through MorvikLoginRequest, which
 * reports back to one of three outcome methods. A positive answer sets the id shared by all log-in
 * screens, stores or forgets the credentials and pushes the upload with the clip. Answers may come
 * after the user has moved on, so the top controller is checked before pushing or popping.
 */
#include "online/MorvikLoginViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "online/MorvikLoginRequest.h"
#include "online/MorvikSignupViewController.h"
#include "online/MorvikUploadViewController.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/services/Keychain.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopPanel.h"
#include "widgets/MorvikWidgetToast.h"

namespace {

// One for the run: there is no log-out.
int loggedId = 0;

}  // namespace

MorvikLoginViewController::MorvikLoginViewController(QObject* parent)
    : MorvikFormScreen(QStringLiteral("ViewUploadLogin"), parent)
{
}

MorvikLoginViewController::~MorvikLoginViewController() = default;

int MorvikLoginViewController::getLoggedId()
{
    return loggedId;
}

void MorvikLoginViewController::viewDidLoad()
{
    MorvikFormScreen::viewDidLoad();
    m_usernameField = outlet<QLineEdit>("usernameField");
    m_passwordField = outlet<QLineEdit>("passwordField");
    m_feedbackLabel = outlet<QLabel>("feedbackLabel");
    m_storeCheck = outlet<QPushButton>("storeCheck");
    m_storeLabel = outlet<QLabel>("storeLabel");
    m_loginButton = outlet<QPushButton>("loginButton");
    m_loginLabel = outlet<QLabel>("loginLabel");
    m_registerButton = outlet<QPushButton>("registerButton");
    setUpForm({m_usernameField, m_passwordField}, "Gallery Login");
    limitLength(m_usernameField, fieldLimit);
    limitLength(m_passwordField, fieldLimit);
    // The same words as the sign-up form's fields.
    setPlaceholders({{m_usernameField, "Your username ..."}, {m_passwordField, "Your password ..."}});

    if (m_storeLabel)
        m_storeLabel->setText(platform::localized("Remember credentials"));
    if (m_loginLabel) {
        m_loginLabel->setText(platform::localized("Login"));
        // Drawn over the button, it lets the presses through to it.
        m_loginLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    if (m_registerButton) {
        m_registerButton->setText(QStringLiteral("  %1").arg(platform::localized("Sign-Up")));
        connect(m_registerButton, &QPushButton::clicked, this, &MorvikLoginViewController::signupButtonTapped);
    }
    if (m_loginButton)
        connect(m_loginButton, &QPushButton::clicked, this, &MorvikLoginViewController::loginButtonTapped);
    if (m_storeCheck) {
        m_storeCheck->setCheckable(true);
        // Unchecked until a remembered password is found; rememberedCredentialsRead() then ticks
        // it.
        m_storeCheck->setChecked(false);
    }
    // Comes last because its callback fills the fields and ticks the box: were it called earlier
    // and answered at once, the setChecked(false) above would undo the tick.
    fillRememberedCredentials();
}

void MorvikLoginViewController::fillRememberedCredentials()
{
    const QString username = platform::UserDefaults::standard().stringForKey(QString::fromLatin1(usernameKey));
    // An empty name means that nothing is remembered, which is how rememberCredentials(false)
    // leaves the setting; the keychain is then not asked.
    if (username.isEmpty())
        return;
    // Set before the read starts, so that a callback running at once would still leave it false.
    m_readingCredentials = true;
    // The screen may be destroyed before the keychain answers, hence the QPointer. The name is
    // captured by value, so the callback does not depend on this function's local.
    platform::Keychain::readPassword(
        QString::fromLatin1(passwordItem),
        [self = QPointer<MorvikLoginViewController>(this), username](std::optional<QString> password) {
            if (MorvikLoginViewController* screen = self)
                screen->rememberedCredentialsRead(username, password);
        });
}

void MorvikLoginViewController::rememberedCredentialsRead(const QString& username,
                                                          const std::optional<QString>& password)
{
    // Cleared before the checks, so the lookup also counts as finished when there is no password.
    m_readingCredentials = false;
    QLineEdit* user = m_usernameField;
    QLineEdit* secret = m_passwordField;
    QPushButton* check = m_storeCheck;
    // Fills in everything or nothing: a name without its password leaves the form as it is. A
    // password that is present but empty still counts as found.
    if (!password || !user || !secret || !check)
        return;
    user->setText(username);
    secret->setText(*password);
    // Ticked so that the next successful log-in keeps these credentials; with the box unticked it
    // would delete them.
    check->setChecked(true);
}

void MorvikLoginViewController::placeControls(bool portrait)
{
    if (portrait) {
        place(m_loginButton, {172, 265}, 100);
        place(m_loginLabel, {178, 275});
        place(m_registerButton, {100, 400}, 120);
    } else {
        place(m_loginButton, {190, 250}, 100);
        place(m_loginLabel, {195, 260});
        place(m_registerButton, {300, 250}, 105);
    }
    // Only the x position depends on the orientation; the label keeps its present y.
    if (m_storeLabel)
        place(m_storeLabel, {portrait ? 65 : 85, m_storeLabel->y()});
    if (m_feedbackLabel)
        m_feedbackLabel->setAlignment((portrait ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    // The label lies over the log-in button, which could hide it if it were higher in the stacking
    // order.
    if (m_loginLabel)
        m_loginLabel->raise();
}

void MorvikLoginViewController::lastFieldReturned()
{
    resignActiveField();
    loginButtonTapped();
}

void MorvikLoginViewController::loginButtonTapped()
{
    // A missing field counts as empty text, and the check is still sent.
    checkLoginForUsername(m_usernameField ? m_usernameField->text() : QString(),
                          m_passwordField ? m_passwordField->text() : QString());
}

void MorvikLoginViewController::checkLoginForUsername(const QString& username, const QString& password)
{
    if (m_feedbackLabel)
        m_feedbackLabel->setText(platform::localized("Checking your account ..."));
    // Made on the first attempt and used again for later ones. The request points back with a
    // QPointer, so the two do not keep each other alive.
    if (!m_request)
        m_request = MorvikLoginRequest::create(this);
    m_request->checkLogin(username, password);
}

void MorvikLoginViewController::loginFailed()
{
    // Only the text changes; the fields and the request stay, so the user can press the button
    // again.
    if (m_feedbackLabel)
        m_feedbackLabel->setText(platform::localized("Couldn't estabilish a connection"));
}

void MorvikLoginViewController::loginServerFailed()
{
    if (m_feedbackLabel)
        m_feedbackLabel->setText(platform::localized(serverErrorText));
}

void MorvikLoginViewController::loginAnswered(int value)
{
    platform::log(QStringLiteral("Response is %1").arg(value));
    if (value < 0)
        return;
    // Zero means that the server did not accept the name and password, and the screen stays open
    // for another try.
    if (value == 0) {
        if (m_feedbackLabel)
            m_feedbackLabel->setText(platform::localized("These credentials doesn't match"));
        return;
    }
    // Set before the navigation check below, so the log-in counts for the run even if another
    // screen is on top. An answer of 42, for example, makes getLoggedId() return 42 from here on.
    loggedId = value;
    if (m_feedbackLabel)
        m_feedbackLabel->setText(platform::localized("Processing ..."));
    // Reached only for a positive answer, so a refused attempt neither stores nor deletes
    // anything.
    rememberCredentials(m_storeCheck && m_storeCheck->isChecked());
    // Only over this screen: an answer that arrives under another one (the sign-up)
    // must not cover it.
    platform::NavigationController* navigation = navigationController();
    if (!navigation || navigation->topViewController() != this)
        return;
    // The id and the clip are handed over before the push, so the upload screen has both when it
    // is shown. The record is only passed along as a pointer; this screen does not delete it.
    auto* upload = new MorvikUploadViewController;
    upload->setLoggedId(value);
    upload->setRenderedData(m_renderedData);
    navigation->pushViewController(upload, true);
}

void MorvikLoginViewController::rememberCredentials(bool remember)
{
    platform::UserDefaults& settings = platform::UserDefaults::standard();
    const QString item = QString::fromLatin1(passwordItem);
    if (remember) {
        // The name is written whatever the keychain does with the password. If no password is
        // found at the next lookup, rememberedCredentialsRead() ignores the name.
        settings.setString(m_usernameField ? m_usernameField->text() : QString(), QString::fromLatin1(usernameKey));
        // The outcome may arrive after this screen is destroyed; the QPointer then skips the
        // notice.
        platform::Keychain::writePassword(item, m_passwordField ? m_passwordField->text() : QString(),
                                          [self = QPointer<MorvikLoginViewController>(this)](
                                              platform::Keychain::Outcome outcome) {
                                              if (outcome != platform::Keychain::Outcome::Done && self)
                                                  self->passwordNotRemembered();
                                          });
    } else {
        // The empty name is what makes fillRememberedCredentials() stop before it asks the
        // keychain.
        settings.setString(QString(), QString::fromLatin1(usernameKey));
        platform::Keychain::deletePassword(item);
    }
}

void MorvikLoginViewController::passwordNotRemembered()
{
    // Once a run: a desktop without a keychain stays without one.
    static bool told = false;
    if (told)
        return;
    // Set before the toast is made, so the log line and the toast are tried once even if no toast
    // can be created.
    told = true;
    platform::log(QStringLiteral("The password cannot be remembered on this desktop: no keychain took it"));
    // The upload screen may already cover this one when the keychain answers, so the toast goes on
    // whichever screen is on top, or on this one if there is no navigation controller.
    platform::NavigationController* navigation = navigationController();
    platform::ViewController* shown = navigation ? navigation->topViewController() : nullptr;
    MorvikWidgetToast* toast = MorvikWidgetToast::initWithStyle(1);
    if (!toast)
        return;
    toast->messageLabel()->setText(platform::localized("The password cannot be remembered on this desktop"));
    toast->setShowInterval(MorvikWidgetToast::defaultShowInterval);
    platform::addSubview(shown ? shown->view() : view(), toast);
}

void MorvikLoginViewController::signupButtonTapped()
{
    // Without a navigation controller no sign-up screen is created. This screen stays below the
    // new one, and an answer still on its way can reach it there.
    if (platform::NavigationController* navigation = navigationController())
        navigation->pushViewController(new MorvikSignupViewController, true);
}

void MorvikLoginViewController::navigationHeaderTapped()
{
    // Only while shown: an answer that arrives after the user left must not pop another screen.
    platform::NavigationController* navigation = navigationController();
    if (navigation && navigation->topViewController() == this)
        navigation->popViewControllerAnimated(true);
}
