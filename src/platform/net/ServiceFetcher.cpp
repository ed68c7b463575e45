/*
 * Sends one request and turns its reply into a single ServiceAnswer. The body is set before start,
 * which prefers a multipart body to a device and a device to bytes. The request then ends in
 * finish, which hands over the answer, or in stop, which empties both handlers first; each
 * schedules the fetcher's deletion. m_reply marks a request in flight, and finish does nothing
 * once it is null.
 */
#include "platform/net/ServiceFetcher.h"

#include <QHostAddress>
#include <QHttpMultiPart>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "platform/net/NetworkAccess.h"

namespace platform::net {

bool isSafeForCredentials(const QUrl& url)
{
    if (!isWebAddress(url))
        return false;
    if (url.scheme().toLower() == QLatin1String("https"))
        return true;
    const QHostAddress address(url.host());
    return url.host() == QLatin1String("localhost") || (!address.isNull() && address.isLoopback());
}

ServiceFetcher::ServiceFetcher(const QNetworkRequest& request, const QByteArray& verb, QObject* parent)
    : QObject(parent), m_request(request), m_verb(verb)
{
}

ServiceFetcher::~ServiceFetcher()
{
    dropReply();
}

void ServiceFetcher::setBody(const QByteArray& body)
{
    m_body = body;
}

void ServiceFetcher::setBodyDevice(QIODevice* device)
{
    m_device = device;
    device->setParent(this);
}

void ServiceFetcher::setMultipartBody(QHttpMultiPart* multipart)
{
    m_multipart = multipart;
    multipart->setParent(this);
}

void ServiceFetcher::start(Finished finished)
{
    m_finished = std::move(finished);
    if (!isWebAddress(m_request.url())) {
        // Queued so that the handler never runs inside start(). A stop() made before this runs has
        // emptied m_finished, and nothing is reported.
        QMetaObject::invokeMethod(this, [this] {
            ServiceAnswer answer;
            answer.error = NetworkError{QNetworkReply::ProtocolUnknownError, QStringLiteral("Not a web address")};
            if (m_finished)
                m_finished(answer);
            deleteLater();
        }, Qt::QueuedConnection);
        return;
    }
    QNetworkAccessManager& manager = networkAccessManager();
    if (m_multipart)
        m_reply = manager.sendCustomRequest(m_request, m_verb, m_multipart);
    else if (m_device)
        m_reply = manager.sendCustomRequest(m_request, m_verb, m_device);
    else
        m_reply = manager.sendCustomRequest(m_request, m_verb, m_body);
    connect(m_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        if (m_sent && total > 0)
            m_sent(sent, total);
    });
    connect(m_reply, &QNetworkReply::finished, this, &ServiceFetcher::finish);
}

void ServiceFetcher::stop()
{
    m_finished = {};
    m_sent = {};
    // The connection closes now, not whenever the deferred delete comes round.
    dropReply();
    deleteLater();
}

void ServiceFetcher::dropReply()
{
    if (QNetworkReply* reply = m_reply.data()) {
        // Cleared and disconnected before the abort, because abort() emits finished at once and
        // would lead back into finish().
        m_reply = nullptr;
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void ServiceFetcher::finish()
{
    QNetworkReply* reply = m_reply;
    if (!reply)
        return;
    ServiceAnswer answer;
    answer.statusCode = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    answer.body = reply->readAll();
    // With a server answer, error stays empty and the status alone decides failed(): 204 passes,
    // 404 fails.
    if (!hasServerAnswer(*reply))
        answer.error = replyError(*reply);
    m_statusCode = answer.statusCode;
    m_reply = nullptr;
    reply->deleteLater();
    // Moved to a local so that a handler calling stop() does not destroy the function it is
    // running in.
    Finished finished = std::move(m_finished);
    m_sent = {};
    if (finished)
        finished(answer);
    deleteLater();
}

}  // namespace platform::net
