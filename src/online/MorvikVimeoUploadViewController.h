#pragma once

#include <QPointer>
#include <QString>
#include <QUrl>

#include "online/MorvikClipForm.h"
#include "online/MorvikUploadScreen.h"
#include "online/MorvikVimeoUploadSequence.h"

#include <QPlainTextEdit>

#include "platform/net/OAuthSigner.h"

// The Vimeo upload ("ViewUploadVimeo"): a title and a description of several lines
// (both needed); Start Upload signs the account in once through the browser (the
// token is kept in the keychain for later runs) and then runs the signed upload
// sequence under the progress panel. A stored token the service refuses is removed
// and the account signed in anew; a failed sign-in leaves no signer behind, so the
// next Start Upload signs in again. Without the consumer key and secret configured
// the screen says so and sends nothing.
class MorvikVimeoUploadViewController : public MorvikUploadScreen, public MorvikVimeoUploadSequenceDelegate {
    Q_OBJECT
public:
    explicit MorvikVimeoUploadViewController(QObject* parent = nullptr);
    ~MorvikVimeoUploadViewController() override;

    QLineEdit* titleInput() const { return m_titleInput; }
    QPlainTextEdit* descInput() const { return m_descInput; }
    QPushButton* uploadButton() const { return m_uploadButton; }
    platform::net::OAuthSigner* signedAuth() const { return m_signedAuth; }
    void setSignedAuth(platform::net::OAuthSigner* signer) { m_signedAuth = signer; }
    MorvikVimeoUploadSequence& sequence() { return m_sequence; }

    void startUploadHandler();
    void beginOAuth();
    void getQuotaHandler();
    void viewControllerFinishedWithAuth(bool signedIn, const QString& error);
    void navigationHeaderTapped() override;
    void progressDismissedWithCode(int progressCode, int buttonCode) override;

    // The sequence's screen.
    void clearFeedback() override;
    void createUploadProgressDialog() override;
    void showUploadProgress(double fraction) override;
    void handleErrorWithText(const std::optional<QString>& text) override;
    void showSuccessAlert() override;
    void authorisationRefused() override;
    void serviceFailed() override;

    void viewDidLoad() override;

signals:
    // A sign-in screen was pushed over this one.
    void signInShown();

protected:
    void placeControls(bool portrait) override;
    void cancelUpload() override;
    void completeAlertAnswered(int buttonCode) override;
    void lastFieldReturned() override;

private:
    bool hasConsumerKeys();
    // Pushes the web sign-in for a signer without a token.
    void showSignIn(platform::net::OAuthSigner* signer);
    // The signer in use goes; the next upload starts with a new one.
    void dropSigner();

    MorvikClipForm::Clip m_clip;
    QPointer<QWidget> m_dataContainer;
    QPointer<QLabel> m_thumbView;
    QPointer<QLineEdit> m_titleInput;
    QPointer<QPlainTextEdit> m_descInput;
    QPointer<QPushButton> m_uploadButton;
    QPointer<platform::net::OAuthSigner> m_signedAuth;
    MorvikVimeoUploadSequence m_sequence;
    bool m_signingIn = false;
    // The signer's token came from a sign-in of this screen, not from the keychain.
    bool m_tokenJustGranted = false;
};
