/*
 * Runs an OAuth 1 sign-in through the browser on the signer's own client. start() sets up a local
 * callback server, the endpoints and the signal handlers, then asks for the grant. Success,
 * failure and abandon() all lead to end(), which undoes that setup and emits finished(). After a
 * success the token stays in the signer's client.
 */
#include "platform/net/OAuthWebSignIn.h"

#include <QDesktopServices>
#include <QHostAddress>
#include <QOAuth1>
#include <QOAuthHttpServerReplyHandler>
#include <QUrlQuery>

#include "platform/net/OAuthSigner.h"

namespace platform::net {

OAuthWebSignIn::OAuthWebSignIn(OAuthSigner* signer, OAuthEndpoints endpoints, QObject* parent)
    : QObject(parent), m_signer(signer), m_endpoints(std::move(endpoints)), m_opener([](const QUrl& url) {
          return QDesktopServices::openUrl(url);
      })
{
}

OAuthWebSignIn::~OAuthWebSignIn()
{
    if (OAuthSigner* signer = m_signer.data(); signer && m_running)
        signer->client().disconnect(this);
}

void OAuthWebSignIn::start()
{
    OAuthSigner* signer = m_signer.data();
    if (m_running || !signer)
        return;
    QOAuth1& client = signer->client();
    // The callback listens on this machine only, and only while the sign-in runs.
    m_callback = new QOAuthHttpServerReplyHandler(QHostAddress::LocalHost, 0, this);
    m_callback->setCallbackPath(QString::fromLatin1(callbackPath).mid(1));
    // Port 0 lets the system choose a free port, so listening is checked here. m_running is still
    // false, but end() goes ahead because m_callback is set.
    if (!m_callback->isListening()) {
        end(false, QStringLiteral("The sign-in's callback cannot listen on 127.0.0.1"));
        return;
    }
    m_running = true;
    client.setReplyHandler(m_callback);
    client.setTemporaryCredentialsUrl(m_endpoints.requestToken);
    QUrl authorize = m_endpoints.authorize;
    // Parameters in the authorize address are split off and added back at the authorization stage
    // alone. With "?name=app", the client gets the bare address and the browser's address gains
    // name=app.
    const QList<std::pair<QString, QString>> extra = QUrlQuery(authorize).queryItems(QUrl::FullyDecoded);
    authorize.setQuery(QString());
    client.setAuthorizationUrl(authorize);
    client.setTokenCredentialsUrl(m_endpoints.accessToken);
    client.setModifyParametersFunction([extra](QAbstractOAuth::Stage stage, QMultiMap<QString, QVariant>* parameters) {
        if (stage == QAbstractOAuth::Stage::RequestingAuthorization) {
            for (const auto& [name, value] : extra)
                parameters->insert(name, value);
        }
    });
    connect(&client, &QAbstractOAuth::authorizeWithBrowser, this, [this](const QUrl& url) {
        if (!m_opener(url))
            end(false, QStringLiteral("No browser could open the sign-in page"));
    });
    connect(&client, &QAbstractOAuth::granted, this, [this] { end(true, {}); });
    connect(&client, &QAbstractOAuth::requestFailed, this, [this](QAbstractOAuth::Error error) {
        end(false, QStringLiteral("The sign-in failed (error %1)").arg(int(error)));
    });
    // The m_running check keeps a status change after the end from ending the sign-in again.
    connect(&client, &QAbstractOAuth::statusChanged, this, [this](QAbstractOAuth::Status status) {
        if (status == QAbstractOAuth::Status::NotAuthenticated && m_running)
            end(false, QStringLiteral("The service refused the sign-in"));
    });
    // Comes last, so that every handler is connected before the client can report anything.
    client.grant();
}

void OAuthWebSignIn::abandon()
{
    end(false, QStringLiteral("The sign-in was left"));
}

void OAuthWebSignIn::end(bool signedIn, const QString& error)
{
    // A second call finds no run and no callback and returns, so finished() is emitted once per
    // attempt and abandon() is harmless when idle.
    if (!m_running && m_callback == nullptr)
        return;
    m_running = false;
    if (OAuthSigner* signer = m_signer.data()) {
        QOAuth1& client = signer->client();
        // Disconnecting first keeps the cleanup below from calling back into this object, and
        // keeps a later start() from connecting the same handlers twice.
        client.disconnect(this);
        client.setReplyHandler(nullptr);
        client.setModifyParametersFunction({});
        // A half-done sign-in leaves no temporary token behind.
        if (!signedIn)
            client.setTokenCredentials(QString(), QString());
    }
    if (m_callback) {
        // Closing stops the listening now; the deletion waits because this may run while the
        // callback is still handling a request.
        m_callback->close();
        m_callback->deleteLater();
        m_callback = nullptr;
    }
    // Emitted after all state is reset, so a slot may call start() again.
    emit finished(signedIn, error);
}

}  // namespace platform::net
