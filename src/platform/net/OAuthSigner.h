#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class QNetworkRequest;
class QOAuth1;

namespace platform::net {

// OAuth 1.0a with HMAC-SHA1 over Qt Network Authorization: the consumer's key and
// secret, the service provider's name and, once signed in, the access token and its
// secret. Signs requests; never logs or shows a key, a secret or a token.
class OAuthSigner : public QObject {
    Q_OBJECT
public:
    OAuthSigner(const QString& consumerKey, const QString& consumerSecret, QObject* parent = nullptr);
    ~OAuthSigner() override;

    QString serviceProvider() const { return m_serviceProvider; }
    void setServiceProvider(const QString& name) { m_serviceProvider = name; }

    QString token() const;
    QString tokenSecret() const;
    bool hasToken() const { return !token().isEmpty(); }
    void setTokenCredentials(const QString& token, const QString& tokenSecret);

    // Adds the Authorization header, signed over the method, the address with its query
    // and, for a form post, the form's fields.
    void sign(QNetworkRequest& request, const QByteArray& verb, const QByteArray& body = {}) const;

    // The client the web sign-in runs on.
    QOAuth1& client() const { return *m_client; }

private:
    QOAuth1* m_client;
    QString m_serviceProvider;
};

}  // namespace platform::net
