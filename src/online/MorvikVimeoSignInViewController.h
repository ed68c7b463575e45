#pragma once

#include <QPointer>

#include "online/MorvikFormScreen.h"

namespace platform::net {
class OAuthSigner;
class OAuthWebSignIn;
}  // namespace platform::net

// The Vimeo sign-in ("ViewVimeoSignIn"): opens the service's authorisation page in the
// user's browser, says so, and waits for the browser to come back. When the sign-in
// ends, or the user leaves it with Cancel, Back or Escape, the screen pops itself and
// reports the outcome once.
class MorvikVimeoSignInViewController : public MorvikFormScreen {
    Q_OBJECT
public:
    MorvikVimeoSignInViewController(platform::net::OAuthSigner* signer, const QUrl& serviceBase, QObject* parent = nullptr);
    ~MorvikVimeoSignInViewController() override;

    platform::net::OAuthWebSignIn* webSignIn() const { return m_signIn; }
    QPushButton* abandonButton() const { return m_abandonButton; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void navigationHeaderTapped() override;

signals:
    void finishedWithAuth(bool signedIn, const QString& error);

protected:
    void placeControls(bool portrait) override;

private:
    void ended(bool signedIn, const QString& error);

    platform::net::OAuthWebSignIn* m_signIn;
    QPointer<QLabel> m_text;
    QPointer<QPushButton> m_abandonButton;
    bool m_started = false;
    bool m_ended = false;
};
