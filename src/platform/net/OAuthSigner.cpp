#include "platform/net/OAuthSigner.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QOAuth1>
#include <QUrl>

#include "platform/net/NetworkAccess.h"

namespace platform::net {

namespace {

QUrl withoutDefaultPort(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    const bool defaultPort = (scheme == QLatin1String("https") && url.port() == 443) ||
                             (scheme == QLatin1String("http") && url.port() == 80);
    QUrl bare = url;
    if (defaultPort)
        bare.setPort(-1);
    return bare;
}

}  // namespace

OAuthSigner::OAuthSigner(const QString& consumerKey, const QString& consumerSecret, QObject* parent)
    : QObject(parent), m_client(new QOAuth1(this))
{
    // The sign-in's own manager is the client's child, so a request still in flight
    // goes with the signer instead of answering into it after it has gone. It keeps
    // the app's transfer limits and redirect rule.
    m_client->setNetworkAccessManager(newNetworkAccessManager(m_client));
    m_client->setSignatureMethod(QOAuth1::SignatureMethod::Hmac_Sha1);
    m_client->setClientCredentials(consumerKey, consumerSecret);
}

OAuthSigner::~OAuthSigner() = default;

QString OAuthSigner::token() const
{
    return m_client->token();
}

QString OAuthSigner::tokenSecret() const
{
    return m_client->tokenSecret();
}

void OAuthSigner::setTokenCredentials(const QString& token, const QString& tokenSecret)
{
    m_client->setTokenCredentials(token, tokenSecret);
}


void OAuthSigner::sign(QNetworkRequest& request, const QByteArray& verb, const QByteArray& body) const
{
    // The signature base string names a default port not at all (RFC 5849, 3.4.1.2);
    // the address sent is the same one, so the server signs what it was sent.
    request.setUrl(withoutDefaultPort(request.url()));
    m_client->prepareRequest(&request, verb, body);
}

}  // namespace platform::net
