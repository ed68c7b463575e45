/*
 * Runs the form that sends one clip to Vimeo. A press of the upload button checks the texts, then
 * makes sure of a signer with a token, taken from MorvikVimeoAuth or won through a pushed sign-in
 * screen, and hands the clip and texts to m_sequence. The sequence reports back through the
 * delegate methods, which show progress, raise an alert or begin a new sign-in. m_signingIn and
 * m_sequence.isRunning() keep a second start out, and m_tokenJustGranted keeps refused tokens from
 * leading to one sign-in after another.
 */
#include "online/MorvikVimeoUploadViewController.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "online/MorvikVimeoAuth.h"
#include "online/MorvikVimeoService.h"
#include "online/MorvikVimeoSignInViewController.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/net/OAuthSigner.h"
#include "platform/ui/NavigationController.h"
#include "widgets/MorvikWidgetAlert.h"

MorvikVimeoUploadViewController::MorvikVimeoUploadViewController(QObject* parent)
    : MorvikUploadScreen(QStringLiteral("ViewUploadVimeo"), parent), m_sequence(this)
{
}

// cancel() stands first in the test so that it runs whatever isUploading() would answer; with the
// two swapped, the short circuit could leave a running sequence uncancelled.
MorvikVimeoUploadViewController::~MorvikVimeoUploadViewController()
{
    // The upload of a screen that is gone stops, and the idle timer comes back on.
    if (m_sequence.cancel() || isUploading())
        finishUpload();
}

void MorvikVimeoUploadViewController::viewDidLoad()
{
    MorvikUploadScreen::viewDidLoad();
    m_thumbView = outlet<QLabel>("thumbView");
    m_dataContainer = outlet<QWidget>("dataContainer");
    m_titleInput = outlet<QLineEdit>("titleInput");
    m_descInput = outlet<QPlainTextEdit>("descInput");
    m_uploadButton = outlet<QPushButton>("uploadButton");
    setFeedbackLabel(outlet<QLabel>("feedback"));
    // Only the title is listed, so Return there arrives in lastFieldReturned(), which moves on to
    // the description by hand.
    setUpForm({m_titleInput}, "Vimeo Upload");
    if (QLabel* sub = subLabel())
        sub->setText(platform::localized("get some love in your Vimeo channel"));
    // setStyleSheet() replaces the whole sheet, so the rules already set are put in front of the
    // new ones.
    view()->setStyleSheet(view()->styleSheet() +
                          QStringLiteral("#ViewUploadVimeo { background: #141b23; } QPlainTextEdit { color: #ffffff; "
                                         "background: #0d1218; border: 1px solid #2c3a4b; border-radius: 4px; }"));
    if (m_uploadButton) {
        m_uploadButton->setText(platform::localized("Start Upload"));
        connect(m_uploadButton, &QPushButton::clicked, this, &MorvikVimeoUploadViewController::startUploadHandler);
    }
    if (m_titleInput)
        m_titleInput->setPlaceholderText(platform::localized("Your video title"));
    if (m_descInput)
        m_descInput->setPlaceholderText(platform::localized("A small description that can contain multiple lines"));
    m_clip = MorvikClipForm::load(renderedData());
    m_sequence.setServiceBase(MorvikVimeoService::baseUrl(platform::UserDefaults::standard()));
    // The answer is dropped on purpose: the call is here for the message on the screen, and
    // startUploadHandler() asks again before anything is sent.
    hasConsumerKeys();
}

bool MorvikVimeoUploadViewController::hasConsumerKeys()
{
    return checkServiceKeys("Vimeo", {QString::fromLatin1(MorvikVimeoService::consumerKeyName),
                                      QString::fromLatin1(MorvikVimeoService::consumerSecretName)});
}

void MorvikVimeoUploadViewController::placeControls(bool portrait)
{
    MorvikClipForm::place(portrait, m_dataContainer, m_thumbView, feedbackLabel(), m_uploadButton, m_clip.thumbnail);
}

void MorvikVimeoUploadViewController::lastFieldReturned()
{
    // Return in the title goes on to the description.
    setFeedback(QString());
    if (m_descInput)
        m_descInput->setFocus(Qt::TabFocusReason);
}

void MorvikVimeoUploadViewController::startUploadHandler()
{
    if (!m_titleInput || m_titleInput->text().isEmpty()) {
        setFeedback(platform::localized("Please type a valid title"));
        return;
    }
    if (!m_descInput || m_descInput->toPlainText().isEmpty()) {
        setFeedback(platform::localized("Please type a valid description"));
        return;
    }
    // m_signingIn covers the time between the first press and the end of the sign-in, when the
    // sequence is not running yet and a second press would otherwise start another sign-in.
    if (m_sequence.isRunning() || m_signingIn || !hasConsumerKeys())
        return;
    // The signer is kept after an upload, so a second one from this screen goes straight to the
    // sequence. The QPointer reads as null once the signer is deleted, which leads back to
    // beginOAuth().
    if (m_signedAuth)
        getQuotaHandler();
    else
        beginOAuth();
}

void MorvikVimeoUploadViewController::beginOAuth()
{
    // Set before the call, so that the flag is right even if the callback runs at once.
    m_signingIn = true;
    MorvikVimeoAuth::vimeoAuth(this, [this](platform::net::OAuthSigner* signer) {
        m_signedAuth = signer;
        if (signer->hasToken()) {
            m_signingIn = false;
            // This token was there before, so its refusal may still lead to one new sign-in in
            // authorisationRefused().
            m_tokenJustGranted = false;
            getQuotaHandler();
            return;
        }
        showSignIn(signer);
    });
}

void MorvikVimeoUploadViewController::showSignIn(platform::net::OAuthSigner* signer)
{
    // Set here as well because authorisationRefused() comes here without passing through
    // beginOAuth().
    m_signingIn = true;
    auto* signIn = new MorvikVimeoSignInViewController(signer, MorvikVimeoService::baseUrl(platform::UserDefaults::standard()));
    connect(signIn, &MorvikVimeoSignInViewController::finishedWithAuth, this,
            &MorvikVimeoUploadViewController::viewControllerFinishedWithAuth);
    if (platform::NavigationController* navigation = navigationController()) {
        navigation->pushViewController(signIn, true);
        emit signInShown();
    } else {
        // Nothing has taken the screen over, so it is deleted here. Going through the failure path
        // clears m_signingIn and drops the signer, and the next press can start afresh.
        delete signIn;
        viewControllerFinishedWithAuth(false, QStringLiteral("No navigation to show the sign-in in"));
    }
}

void MorvikVimeoUploadViewController::viewControllerFinishedWithAuth(bool signedIn, const QString& error)
{
    m_signingIn = false;
    if (!signedIn) {
        // A token-less signer would fail every later upload: the next one signs in again.
        dropSigner();
        // Without a text of its own the alert keeps its standard message; the reason goes to the
        // log only.
        handleErrorWithText(std::nullopt);
        platform::log(QStringLiteral("Erro %1").arg(error));
        return;
    }
    // Set before the sequence starts, since a refusal during the upload that follows is judged by
    // it.
    m_tokenJustGranted = true;
    if (platform::net::OAuthSigner* signer = m_signedAuth)
        MorvikVimeoAuth::storeToken(*signer);
    getQuotaHandler();
}

// Allows one fresh sign-in for each stored token. A stored token is refused with
// m_tokenJustGranted false, so the sign-in opens; if the new token is refused too, the flag is
// true by then and the user gets the failure alert instead of another sign-in.
void MorvikVimeoUploadViewController::authorisationRefused()
{
    finishUpload();
    MorvikVimeoAuth::forgetToken();
    dropSigner();
    // A token granted moments ago and refused already is not asked for again.
    if (m_tokenJustGranted) {
        handleErrorWithText(std::nullopt);
        return;
    }
    platform::log(QStringLiteral("Vimeo refused the stored token; signing in anew"));
    auto* signer = MorvikVimeoAuth::newSigner(this);
    m_signedAuth = signer;
    showSignIn(signer);
}

void MorvikVimeoUploadViewController::serviceFailed()
{
    finishUpload();
    showServerErrorAlert();
}

// deleteLater() lets the signer live until control is back in the event loop, as a caller further
// up the stack may still be using it. The pointer is cleared at once, so the next press already
// finds no signer.
void MorvikVimeoUploadViewController::dropSigner()
{
    // Ours only: a signer handed in with setSignedAuth belongs to whoever made it.
    if (platform::net::OAuthSigner* signer = m_signedAuth; signer && signer->parent() == this)
        signer->deleteLater();
    m_signedAuth = nullptr;
}

void MorvikVimeoUploadViewController::getQuotaHandler()
{
    platform::net::OAuthSigner* signer = m_signedAuth;
    if (!signer || !m_titleInput || !m_descInput)
        return;
    // The texts are read only now, after any sign-in, so the sequence gets what the fields hold at
    // this moment.
    m_sequence.getQuotaHandler(signer, {m_clip.movieFile, m_titleInput->text(), m_descInput->toPlainText()});
}

void MorvikVimeoUploadViewController::clearFeedback()
{
    setFeedback(QString());
}

void MorvikVimeoUploadViewController::createUploadProgressDialog()
{
    resignActiveField();
    showProgressAlert();
}

void MorvikVimeoUploadViewController::showUploadProgress(double fraction)
{
    // The qualified name matters: a plain call would come back to this override without end.
    MorvikUploadScreen::showUploadProgress(fraction);
}

void MorvikVimeoUploadViewController::handleErrorWithText(const std::optional<QString>& text)
{
    finishUpload();
    // makeAlert() may give no alert, hence the test below before its label is touched.
    MorvikWidgetAlert* alert = makeAlert(0, "Upload Failed", "A error ocurred when uploading, please try again");
    if (alert && text)
        alert->messageLabel()->setText(*text);
}

void MorvikVimeoUploadViewController::showSuccessAlert()
{
    finishUpload();
    showUploadCompleteAlert("Your clip will appear in your Vimeo channel in a few moments\n\nThank you for sharing !");
}

void MorvikVimeoUploadViewController::progressDismissedWithCode(int code, int buttonCode)
{
    // Cancel means something only while a call of the sequence runs.
    if (m_sequence.isRunning())
        MorvikUploadScreen::progressDismissedWithCode(code, buttonCode);
}

void MorvikVimeoUploadViewController::cancelUpload()
{
    m_sequence.cancel();
}

// The button code is ignored: whichever way the alert is answered, the screen is left.
void MorvikVimeoUploadViewController::completeAlertAnswered(int)
{
    navigationHeaderTapped();
}

void MorvikVimeoUploadViewController::navigationHeaderTapped()
{
    if (platform::NavigationController* navigation = navigationController())
        navigation->popViewControllerAnimated(true);
}
