#pragma once

#include <QPointer>

#include "online/MorvikFormScreen.h"
#include "widgets/MorvikAlertProtocol.h"

// The gallery sign-up ("ViewUploadSignup"): a user name, a password twice and an
// e-mail address, checked here in that order and then sent with the machine's model
// to the gallery server, whose answer is shown in an alert. A created account takes
// the user back to the log-in screen; the sign-up does not log in.
class MorvikSignupViewController : public MorvikFormScreen, public MorvikAlertProtocol {
    Q_OBJECT
public:
    static constexpr const char* path = "upload/sendSubscription.php";
    static constexpr int fieldLimit = 20;
    enum ButtonTag { Signup = 1, Cancel = -1 };

    // What the screen says to one outcome: status line, alert title and message
    // (none: the welcome text).
    struct Answer {
        const char* status;
        const char* title;
        const char* message;
    };

    explicit MorvikSignupViewController(QObject* parent = nullptr);
    ~MorvikSignupViewController() override;

    QLineEdit* usernameInput() const { return m_usernameInput; }
    QLineEdit* passwordInput() const { return m_passwordInput; }
    QLineEdit* confirmInput() const { return m_confirmInput; }
    QLineEdit* emailInput() const { return m_emailInput; }
    QLabel* feedbackLabel() const { return m_feedbackLabel; }
    QPushButton* signupButton() const { return m_signupButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QLabel* agreementText() const { return m_agreementText; }

    // Both buttons: tag 1 signs up, tag -1 leaves.
    void buttonTappedHandler(int tag);
    void navigationHeaderTapped() override;
    void registerAccount();
    // The answer alert closed: a created account goes back to the log-in.
    void alertDismissedWithResponse(int responseCode, int buttonCode) override;

    void viewDidLoad() override;

protected:
    void placeControls(bool portrait) override;
    void fieldReturned(QLineEdit* field) override;
    void lastFieldReturned() override;

private:
    bool checkFields();
    void answerReceived(int value);
    // The server answered with a failure status: no account was looked at.
    void serverFailed();
    void showAnswer(int value, const Answer& answer);
    void setFeedback(const QString& text);

    QPointer<QLineEdit> m_usernameInput;
    QPointer<QLineEdit> m_passwordInput;
    QPointer<QLineEdit> m_confirmInput;
    QPointer<QLineEdit> m_emailInput;
    QPointer<QLabel> m_feedbackLabel;
    QPointer<QPushButton> m_signupButton;
    QPointer<QPushButton> m_cancelButton;
    QPointer<QWidget> m_inputContainer;
    QPointer<QLabel> m_agreementText;
    QPointer<QLabel> m_thanksLabel;
};
