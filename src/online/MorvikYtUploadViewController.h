#pragma once

#include <QPointer>
#include <QString>

#include "online/MorvikClipForm.h"
#include "online/MorvikUploadScreen.h"

#include "platform/net/YouTubeService.h"

// The YouTube upload ("ViewUploadYoutube"): a title and a description (both needed)
// and optional keywords; Start Upload opens the credentials panel, whose Upload sends
// the movie to the account's uploads feed. The user name and password live only in
// the panel's fields and the run's one service object; nothing of them is stored.
// Without the developer key configured the screen says so and opens no panel.
class MorvikYtUploadViewController : public MorvikUploadScreen {
    Q_OBJECT
public:
    explicit MorvikYtUploadViewController(QObject* parent = nullptr);
    ~MorvikYtUploadViewController() override;

    QLineEdit* titleInput() const { return m_titleInput; }
    QLineEdit* descInput() const { return m_descInput; }
    QLineEdit* tagsInput() const { return m_tagsInput; }
    QPushButton* uploadButton() const { return m_uploadButton; }
    QWidget* loginView() const { return m_loginView; }
    QWidget* contentView() const { return m_contentView; }
    QLineEdit* ytLogin() const { return m_ytLogin; }
    QLineEdit* ytPass() const { return m_ytPass; }
    QPushButton* ytUpload() const { return m_ytUpload; }
    QPushButton* ytCancel() const { return m_ytCancel; }
    platform::net::YouTubeUploadTicket* uploadTicket() const { return m_uploadTicket; }

    // The run's one client, given the typed credentials and the developer key.
    static platform::net::YouTubeService& youTubeService(const QString& userName, const QString& password);

    void startLoginHandler();
    void dismissLoginWithAction(QPushButton* button);
    void startUploadHandler();
    void animateLoginIn();
    void animateLoginOut();
    void showSuccessAlert();
    void navigationHeaderTapped() override;
    void progressDismissedWithCode(int progressCode, int buttonCode) override;

    void viewDidLoad() override;

protected:
    void placeControls(bool portrait) override;
    void cancelUpload() override;
    void completeAlertAnswered(int buttonCode) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void updateUploadEnabled();
    void finished(const std::optional<platform::net::YouTubeEntry>& video,
                  const std::optional<platform::net::YouTubeError>& error);

    MorvikClipForm::Clip m_clip;
    QPointer<QWidget> m_dataContainer;
    QPointer<QLabel> m_thumbView;
    QPointer<QLineEdit> m_titleInput;
    QPointer<QLineEdit> m_descInput;
    QPointer<QLineEdit> m_tagsInput;
    QPointer<QPushButton> m_uploadButton;
    QPointer<QWidget> m_loginView;
    QPointer<QWidget> m_modalView;
    QPointer<QWidget> m_contentView;
    QPointer<QLineEdit> m_ytLogin;
    QPointer<QLineEdit> m_ytPass;
    QPointer<QPushButton> m_ytUpload;
    QPointer<QPushButton> m_ytCancel;
    QPointer<platform::net::YouTubeUploadTicket> m_uploadTicket;
};
