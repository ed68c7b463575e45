/*
 * Takes the sign-up form from typed fields to the server's verdict. A button tap or the last
 * field's return goes through buttonTappedHandler() to checkFields() and, if that passes, to
 * registerAccount(), which queues a request on the shared client. The reply comes back later as a
 * number that picks the alert's texts and travels with the alert as its response code. Closing the
 * alert hands the code back, and it decides whether the screen is left.
 */
#include "online/MorvikSignupViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "BuildSettings.h"
#include "online/MorvikGalleryOnlineEntry.h"
#include "online/MorvikUploadClient.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/device/DeviceInfo.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopPanel.h"
#include "util/MorvikGeneralUtils.h"
#include "widgets/MorvikWidgetAlert.h"

namespace {

// Counted in UTF-16 units, as QString::size() does: "abc" passes and "ab" does not.
constexpr int shortest = 3;

using Answer = MorvikSignupViewController::Answer;

// Gives the texts untranslated; showAnswer() localizes them. The pointers refer to string
// literals, so an Answer can be copied and kept without owning anything.
Answer answerFor(int value)
{
    switch (value) {
    case 0:
        return {"Please try again !", "Connection error", "Something went wrong, please try again later !"};
    case -1:
        return {"Try a different email", "Email exists",
                "The email you filled already exists in our database, maybe you already subscribed?"};
    case -2:
        return {"Try a different username", "Username exists",
                "The username you selected already exists in our database, please try a different one"};
    // The number of a new account, 57 say, lands here. The null status clears the feedback line,
    // and the null message makes showAnswer() build the welcome text with the web address.
    default:
        return {nullptr, "Welcome to Morvik Gallery", nullptr};
    }
}

}  // namespace

MorvikSignupViewController::MorvikSignupViewController(QObject* parent)
    : MorvikFormScreen(QStringLiteral("ViewUploadSignup"), parent)
{
}

MorvikSignupViewController::~MorvikSignupViewController() = default;

void MorvikSignupViewController::viewDidLoad()
{
    MorvikFormScreen::viewDidLoad();
    m_usernameInput = outlet<QLineEdit>("usernameInput");
    m_passwordInput = outlet<QLineEdit>("passwordInput");
    m_confirmInput = outlet<QLineEdit>("confirmInput");
    m_emailInput = outlet<QLineEdit>("emailInput");
    m_feedbackLabel = outlet<QLabel>("feedbackLabel");
    m_signupButton = outlet<QPushButton>("signupButton");
    m_cancelButton = outlet<QPushButton>("cancelButton");
    m_inputContainer = outlet<QWidget>("inputContainer");
    m_agreementText = outlet<QLabel>("agreementText");
    m_thanksLabel = outlet<QLabel>("thanksLabel");
    setUpForm({m_usernameInput, m_passwordInput, m_confirmInput, m_emailInput}, "Gallery Sign-Up");
    // The e-mail field gets no such limit: an address easily runs past fieldLimit, 20 characters.
    for (QLineEdit* limited : {m_usernameInput.data(), m_passwordInput.data(), m_confirmInput.data()})
        limitLength(limited, fieldLimit);

    setPlaceholders({{m_usernameInput, "Your username ..."},
                     {m_passwordInput, "Your password ..."},
                     {m_confirmInput, "Confirm password ..."},
                     {m_emailInput, "Your email address  ..."}});
    for (const auto& [button, tag, title] : {std::tuple{m_signupButton.data(), int(Signup), "Sign Up"},
                                             std::tuple{m_cancelButton.data(), int(Cancel), "Later"}}) {
        if (!button)
            continue;
        button->setText(MorvikWidgetAlert::buttonTitle(platform::localized(title)));
        // The tag is captured through an initializer because C++17 does not let a lambda capture a
        // structured binding by its plain name.
        connect(button, &QPushButton::clicked, this, [this, tag = tag] { buttonTappedHandler(tag); });
    }
    if (m_agreementText)
        m_agreementText->setText(platform::localized(
            "By signing and publishing videos to Morvik Gallery, you allow the video to be posted in different "
            "medias, like Facebook and Google Plus."));
    if (m_thanksLabel)
        m_thanksLabel->setText(platform::localized("Thanks !"));
    setFeedback(QString());
}

void MorvikSignupViewController::placeControls(bool portrait)
{
    if (portrait) {
        place(m_inputContainer, {44, 165});
        place(m_signupButton, {185, 400});
        place(m_cancelButton, {20, 400});
        place(m_agreementText, {44, 315}, 232);
        place(m_feedbackLabel, {38, 300});
    } else {
        place(m_inputContainer, {10, 155});
        place(m_signupButton, {350, 245});
        place(m_cancelButton, {250, 245});
        place(m_agreementText, {250, 152}, 210);
        place(m_feedbackLabel, {250, 230});
    }
    if (m_feedbackLabel)
        m_feedbackLabel->setAlignment((portrait ? Qt::AlignHCenter : Qt::AlignLeft) | Qt::AlignVCenter);
    if (m_agreementText)
        MorvikGeneralUtils::resizeFontForLabel(m_agreementText, 10, 6);
}

void MorvikSignupViewController::setFeedback(const QString& text)
{
    if (m_feedbackLabel)
        m_feedbackLabel->setText(text);
}

void MorvikSignupViewController::fieldReturned(QLineEdit*)
{
    // Wipes a message left by an earlier check; the form is submitted from lastFieldReturned().
    setFeedback(QString());
}

void MorvikSignupViewController::lastFieldReturned()
{
    resignActiveField();
    // Takes the same way as the button, so the field checks run here too.
    buttonTappedHandler(Signup);
}

void MorvikSignupViewController::buttonTappedHandler(int tag)
{
    setFeedback(QString());
    if (tag == Cancel)
        navigationHeaderTapped();
    else if (tag == Signup && checkFields()) {
        setFeedback(QStringLiteral("Registering your account ..."));
        registerAccount();
    }
}

// Reports the first failing check and moves the focus to its field. A missing field reads as empty
// text and so fails its length check.
bool MorvikSignupViewController::checkFields()
{
    const auto text = [](const QLineEdit* field) { return field ? field->text() : QString(); };
    // The order of the entries is the order of reporting: with "ab" as the name and two different
    // long passwords, the user hears about the name first and about the mismatch once the name is
    // mended.
    const struct {
        bool failed;
        const char* status;
        QLineEdit* focus;
    } checks[] = {
        {text(m_usernameInput).size() < shortest, "Type a valid username", m_usernameInput},
        {text(m_passwordInput).size() < shortest, "Type a valid password", m_passwordInput},
        {text(m_confirmInput).size() < shortest, "Type a valid confirmation", m_confirmInput},
        {text(m_emailInput).size() < shortest, "Type a valid email", m_emailInput},
        {text(m_passwordInput) != text(m_confirmInput), "Your password confirmation doesn't match", m_passwordInput},
    };
    for (const auto& check : checks) {
        if (!check.failed)
            continue;
        setFeedback(QString::fromLatin1(check.status));
        if (check.focus)
            check.focus->setFocus(Qt::OtherFocusReason);
        return false;
    }
    return true;
}

// Does not check the fields itself; buttonTappedHandler() calls it after checkFields() has passed.
void MorvikSignupViewController::registerAccount()
{
    const auto text = [](const QLineEdit* field) { return field ? field->text() : QString(); };
    // The confirmation is not sent, as it serves just the comparison in checkFields().
    const platform::net::FormFields fields{
        {QStringLiteral("username"), text(m_usernameInput)},
        {QStringLiteral("password"), text(m_passwordInput)},
        {QStringLiteral("email"), text(m_emailInput)},
        {QStringLiteral("model"),
         QStringLiteral("%1 : %2").arg(platform::device::modelName(), platform::device::systemVersion())},
        {QStringLiteral("mode"), QStringLiteral("normal")}};
    platform::net::HttpClient& client = MorvikUploadClient::shared();
    platform::net::HttpOperation* operation = client.operationWithPath(QString::fromLatin1(path), fields);
    // Freezable, so a sign-up made while the server is out of reach waits in the client.
    operation->setFreezable(true);
    // The answer comes back to a screen that may have been left; it shows it all the same.
    const QPointer<MorvikSignupViewController> self(this);
    operation->onCompletion([self](const platform::net::HttpAnswer& answer) {
        // The operation can outlive the screen. A captured plain pointer would then dangle, while
        // the QPointer reads null.
        if (!self)
            return;
        // A completed exchange can still be a failure: 200 to 299 is read as an answer, while 404
        // or 500 goes to serverFailed() and its body is not parsed.
        if (answer.statusCode < 200 || answer.statusCode > 299) {
            platform::log(QStringLiteral("Failure: the server answered with status %1").arg(answer.statusCode));
            self->serverFailed();
            return;
        }
        const int value = MorvikGalleryAnswers::readInteger(answer.text());
        platform::log(QStringLiteral("Signup result %1").arg(value));
        self->answerReceived(value);
    });
    // A network error has no number from the server, so 0 takes its place and answerFor() gives
    // the "Connection error" texts.
    operation->onError([self](const platform::net::NetworkError&) {
        platform::log(QStringLiteral("Failure"));
        if (self)
            self->answerReceived(0);
    });
    // Queued after both handlers are attached, so no outcome can arrive before there is something
    // to receive it.
    client.enqueueOperation(operation);
}

void MorvikSignupViewController::answerReceived(int value)
{
    showAnswer(value, answerFor(value));
}

// Uses code 0, as a connection error does, so closing the alert keeps the form open.
void MorvikSignupViewController::serverFailed()
{
    // Not "could not register": the server did not get as far as answering.
    showAnswer(0, {"Please try again !", "Server error", serverErrorText});
}

void MorvikSignupViewController::showAnswer(int value, const Answer& answer)
{
    // Replaces "Registering your account ..." even when no alert can be made below.
    setFeedback(answer.status ? platform::localized(answer.status) : QString());
    MorvikWidgetAlert* alert = MorvikWidgetAlert::initWithStyle(0);
    if (!alert)
        return;
    alert->setGeometry(view()->rect());
    alert->setDelegate(this);
    // The code is not shown to the user; it comes back in alertDismissedWithResponse() when the
    // alert closes.
    alert->setResponseCode(value);
    alert->titleLabel()->setText(platform::localized(answer.title));
    alert->messageLabel()->setText(
        answer.message ? platform::localized(answer.message)
                       : platform::localized("You are now member of Morvik Gallery and when you are allowed to upload "
                                             "videos to the gallery's website at ") +
                             QString::fromLatin1(build::galleryWebAddress) + QStringLiteral(" !"));
    if (QPushButton* ok = alert->firstButton())
        ok->setText(MorvikWidgetAlert::buttonTitle(platform::localized("Ok")));
    platform::addSubview(view(), alert);
}

// A code of 57 leaves the screen; 0, -1 and -2 keep it, and nothing here clears the fields, so the
// user can correct one and try again.
void MorvikSignupViewController::alertDismissedWithResponse(int responseCode, int)
{
    setFeedback(QString());
    if (responseCode > 0)
        navigationHeaderTapped();
}

// The way out for both the "Later" button and a finished sign-up.
void MorvikSignupViewController::navigationHeaderTapped()
{
    // Only while shown: an answer that arrives after the user left must not pop another screen.
    platform::NavigationController* navigation = navigationController();
    if (navigation && navigation->topViewController() == this)
        navigation->popViewControllerAnimated(true);
}
