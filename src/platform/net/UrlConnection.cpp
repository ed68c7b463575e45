/*
 * Runs one request on the shared access manager and passes its reply's signals on to a delegate.
 * Headers, data and the end of the reply reach onResponse, onData and onFinished, which fall
 * silent once m_ended is set. Cancelling, an oversized answer and a normal finish all go through
 * end, which detaches the reply, releases the delegate and schedules deletion, so there is at most
 * one final report.
 */
#include "platform/net/UrlConnection.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "platform/dispatch/Dispatch.h"
#include "platform/net/NetworkAccess.h"

namespace platform::net {

UrlRequest UrlRequest::formPost(const QUrl& url, const QByteArray& body)
{
    UrlRequest request;
    request.url = url;
    request.method = QByteArrayLiteral("POST");
    request.headers = {{QByteArrayLiteral("content-type"), QByteArrayLiteral("application/x-www-form-urlencoded")}};
    request.body = body;
    return request;
}

UrlConnection* UrlConnection::start(const UrlRequest& request, std::shared_ptr<UrlConnectionDelegate> delegate)
{
    if (!isWebAddress(request.url) || !delegate || !dispatch::isMainThread())
        return nullptr;
    // Has no parent: end() schedules its deletion, and a plain pointer kept by the caller dangles
    // after that.
    auto* connection = new UrlConnection(request, std::move(delegate));
    connection->send();
    return connection;
}

UrlConnection::UrlConnection(const UrlRequest& request, std::shared_ptr<UrlConnectionDelegate> delegate)
    : m_request(request), m_delegate(std::move(delegate))
{
}

UrlConnection::~UrlConnection()
{
    // A connection deleted before its end drops the request without a report. The disconnect comes
    // first because abort() emits finished at once.
    if (QNetworkReply* reply = m_reply) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
}

void UrlConnection::send()
{
    QNetworkRequest request(m_request.url);
    for (const auto& [name, value] : m_request.headers)
        request.setRawHeader(name, value);
    setSilenceTimeout(request, m_request.timeout);
    QNetworkAccessManager& manager = networkAccessManager();
    // A GET that carries a body takes the custom route, since get(request) would send none.
    m_reply = m_request.body.isEmpty() && m_request.method == "GET"
                  ? manager.get(request)
                  : manager.sendCustomRequest(request, m_request.method, m_request.body);
    connect(m_reply, &QNetworkReply::metaDataChanged, this, &UrlConnection::onResponse);
    connect(m_reply, &QNetworkReply::readyRead, this, &UrlConnection::onData);
    connect(m_reply, &QNetworkReply::finished, this, &UrlConnection::onFinished);
}

int UrlConnection::statusCode() const
{
    // Still readable inside the final report, as end() only schedules the reply's deletion; 0 once
    // the reply is gone.
    const QNetworkReply* reply = m_reply;
    return reply ? reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() : 0;
}

void UrlConnection::cancel()
{
    end();
}

void UrlConnection::onResponse()
{
    QNetworkReply* reply = m_reply;
    if (m_ended || !reply || !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return;
    // Headers told again for the same answer are not a new response: its data stays.
    if (m_dataSinceResponse && reply->url() == m_responseUrl)
        return;
    m_responseUrl = reply->url();
    m_dataSinceResponse = false;
    // Counted for each response, so the body of a redirect does not use up the final answer's
    // limit.
    m_answerBytes = 0;
    // A delegate may call cancel() from inside its report, which resets m_delegate; this copy
    // keeps it alive until the call returns.
    std::shared_ptr<UrlConnectionDelegate> keep = m_delegate;
    keep->didReceiveResponse(*this);
}

void UrlConnection::onData()
{
    QNetworkReply* reply = m_reply;
    if (m_ended || !reply)
        return;
    const QByteArray data = reply->readAll();
    if (data.isEmpty())
        return;
    m_answerBytes += data.size();
    // An answer of exactly maxAnswerBytes passes. The piece that goes over is not delivered, and
    // end() comes first so that the failure is the last report.
    if (m_answerBytes > TransferLimits::maxAnswerBytes) {
        std::shared_ptr<UrlConnectionDelegate> delegate = m_delegate;
        end();
        delegate->didFailWithError(*this, answerTooLarge());
        return;
    }
    m_dataSinceResponse = true;
    std::shared_ptr<UrlConnectionDelegate> keep = m_delegate;
    keep->didReceiveData(*this, data);
}

void UrlConnection::onFinished()
{
    QNetworkReply* reply = m_reply;
    if (m_ended || !reply)
        return;
    // Whatever is still buffered belongs to the answer.
    if (reply->bytesAvailable() > 0)
        onData();
    // The onData() call above may have ended the connection, through the size limit or a
    // cancelling delegate; a second final report must not follow.
    if (m_ended)
        return;
    // Copied before end() resets the member, as the last report is made after it.
    std::shared_ptr<UrlConnectionDelegate> delegate = m_delegate;
    const bool answered = hasServerAnswer(*reply);
    const NetworkError error = replyError(*reply);
    end();
    if (answered)
        delegate->didFinishLoading(*this);
    else
        delegate->didFailWithError(*this, error);
}

void UrlConnection::end()
{
    if (m_ended)
        return;
    m_ended = true;
    if (QNetworkReply* reply = m_reply) {
        // Detached before the abort, so the finished signal that abort() emits does not come back
        // here.
        reply->disconnect(this);
        if (reply->isRunning())
            reply->abort();
        reply->deleteLater();
    }
    // Reports in progress hold their own reference to the delegate.
    m_delegate.reset();
    deleteLater();
}

}  // namespace platform::net
