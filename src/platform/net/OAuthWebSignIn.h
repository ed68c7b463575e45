#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

class QOAuthHttpServerReplyHandler;

namespace platform::net {

class OAuthSigner;

// The addresses of a service's OAuth 1.0a sign-in. Query items of the authorisation
// address (a permission asked for, say) are kept when the token is added to it.
struct OAuthEndpoints {
    QUrl requestToken;
    QUrl authorize;
    QUrl accessToken;
};

// The three-legged sign-in in the user's own browser: a request token, the service's
// authorisation page opened in the browser, and the redirect back to a callback served
// on 127.0.0.1 for as long as the sign-in runs, which gives the access token and its
// secret to the signer. Ends once with `finished`: true when the signer holds them.
class OAuthWebSignIn : public QObject {
    Q_OBJECT
public:
    using BrowserOpener = std::function<bool(const QUrl& url)>;
    static constexpr const char* callbackPath = "/OAuthCallback";

    OAuthWebSignIn(OAuthSigner* signer, OAuthEndpoints endpoints, QObject* parent = nullptr);
    ~OAuthWebSignIn() override;

    // The desktop's browser unless told otherwise.
    void setBrowserOpener(BrowserOpener opener) { m_opener = std::move(opener); }

    void start();
    // The user gave up: the sign-in ends as failed.
    void abandon();
    bool isRunning() const { return m_running; }

signals:
    void finished(bool signedIn, const QString& error);

private:
    void end(bool signedIn, const QString& error);

    QPointer<OAuthSigner> m_signer;
    OAuthEndpoints m_endpoints;
    BrowserOpener m_opener;
    QOAuthHttpServerReplyHandler* m_callback = nullptr;
    bool m_running = false;
};

}  // namespace platform::net
