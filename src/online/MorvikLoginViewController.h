#pragma once

#include <QPointer>
#include <memory>
#include <optional>

#include "online/MorvikFormScreen.h"

class MorvikLoginRequest;
class RenderedRecord;

// The gallery log-in ("ViewUploadLogin"): a user name and a password checked by the
// gallery server. A positive answer is the account's gallery user id, kept for the
// rest of the run (getLoggedId); the screen then opens the upload for its clip. With
// "Remember credentials" the user name goes into the settings ("usernameMorvik") and
// the password into the keychain ("passwordMorvik"), and the next log-in screen comes
// filled in; without it both are forgotten. The password is never in the settings
// and never logged; where no keychain takes it, the screen says so once a run.
class MorvikLoginViewController : public MorvikFormScreen {
    Q_OBJECT
public:
    static constexpr int fieldLimit = 20;
    static constexpr const char* usernameKey = "usernameMorvik";
    static constexpr const char* passwordItem = "passwordMorvik";

    explicit MorvikLoginViewController(QObject* parent = nullptr);
    ~MorvikLoginViewController() override;

    // The gallery user id of this run: 0 until a log-in succeeds.
    static int getLoggedId();

    RenderedRecord* renderedData() const { return m_renderedData; }
    void setRenderedData(RenderedRecord* record) { m_renderedData = record; }

    QLineEdit* usernameField() const { return m_usernameField; }
    QLineEdit* passwordField() const { return m_passwordField; }
    QLabel* feedbackLabel() const { return m_feedbackLabel; }
    QPushButton* storeCheck() const { return m_storeCheck; }
    QLabel* storeLabel() const { return m_storeLabel; }
    QPushButton* loginButton() const { return m_loginButton; }
    QLabel* loginLabel() const { return m_loginLabel; }
    QPushButton* registerButton() const { return m_registerButton; }
    // Until the remembered credentials have been looked up.
    bool isReadingCredentials() const { return m_readingCredentials; }

    void loginButtonTapped();
    void signupButtonTapped();
    void navigationHeaderTapped() override;
    void checkLoginForUsername(const QString& username, const QString& password);

    // The server's answer, read as an integer, a failed connection, and an answer
    // with a failure status.
    void loginAnswered(int value);
    void loginFailed();
    void loginServerFailed();

    void viewDidLoad() override;

protected:
    void placeControls(bool portrait) override;
    void lastFieldReturned() override;

private:
    void fillRememberedCredentials();
    void rememberedCredentialsRead(const QString& username, const std::optional<QString>& password);
    void rememberCredentials(bool remember);
    // No keychain took the password: said once a run.
    void passwordNotRemembered();

    RenderedRecord* m_renderedData = nullptr;
    std::shared_ptr<MorvikLoginRequest> m_request;
    bool m_readingCredentials = false;
    QPointer<QLineEdit> m_usernameField;
    QPointer<QLineEdit> m_passwordField;
    QPointer<QLabel> m_feedbackLabel;
    QPointer<QPushButton> m_storeCheck;
    QPointer<QLabel> m_storeLabel;
    QPointer<QPushButton> m_loginButton;
    QPointer<QLabel> m_loginLabel;
    QPointer<QPushButton> m_registerButton;
};
