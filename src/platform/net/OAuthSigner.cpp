#include "platform/net/OAuthSigner.h"

#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QOAuth1>


namespace platform::net {

OAuthSigner::OAuthSigner(const QString& consumerKey, const QString& consumerSecret, QObject* parent)
    : QObject(parent), m_client(new QOAuth1(this))
{
    // The sign-in's own manager is the client's child, so a request still in flight
    // goes with the signer instead of answering into it after it has gone.
    m_client->setNetworkAccessManager(new QNetworkAccessManager(m_client));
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
    m_client->prepareRequest(&request, verb, body);
}

}  // namespace platform::net
