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
// sequence under the progress panel.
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
    MorvikClipForm::Clip m_clip;
    QPointer<QWidget> m_dataContainer;
    QPointer<QLabel> m_thumbView;
    QPointer<QLineEdit> m_titleInput;
    QPointer<QPlainTextEdit> m_descInput;
    QPointer<QPushButton> m_uploadButton;
    QPointer<platform::net::OAuthSigner> m_signedAuth;
    MorvikVimeoUploadSequence m_sequence;
    bool m_signingIn = false;
};
