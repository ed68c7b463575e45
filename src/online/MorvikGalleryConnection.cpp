/*
 * Carries one form POST at a time from request to complete answer. post() cancels a running
 * connection, empties the buffer and starts anew; the receive callbacks fill m_responseData, and
 * the finish or failure callback hands the outcome to a subclass hook.
 */
#include "online/MorvikGalleryConnection.h"

#include "online/MorvikGalleryServer.h"
#include "platform/core/Log.h"

MorvikGalleryConnection::~MorvikGalleryConnection() = default;

bool MorvikGalleryConnection::post(const QString& path, const platform::net::FormFields& fields)
{
    if (platform::net::UrlConnection* running = m_connection)
        running->cancel();
    m_responseData.clear();
    const platform::net::UrlRequest request =
        platform::net::UrlRequest::formPost(MorvikGalleryServer::url(path), platform::net::formBody(fields));
    // shared_from_this() throws unless a shared_ptr already owns this object, so post() cannot be
    // called from a constructor.
    m_connection = platform::net::UrlConnection::start(request, shared_from_this());
    if (m_connection)
        return true;
    platform::log(QStringLiteral("Connection Failed"));
    connectionFailed(std::nullopt);
    return false;
}

void MorvikGalleryConnection::didReceiveResponse(platform::net::UrlConnection&)
{
    // Bytes from an earlier response to the same request are dropped here.
    m_responseData.clear();
    platform::log(QStringLiteral("Received response"));
}

void MorvikGalleryConnection::didReceiveData(platform::net::UrlConnection&, const QByteArray& data)
{
    m_responseData.append(data);
    platform::log(QStringLiteral("Received data"));
}

void MorvikGalleryConnection::didFailWithError(platform::net::UrlConnection&, const platform::net::NetworkError& error)
{
    m_connection = nullptr;
    if (logsFailures())
        platform::log(QStringLiteral("connection error"));
    connectionFailed(error);
}

void MorvikGalleryConnection::didFinishLoading(platform::net::UrlConnection& connection)
{
    // Cleared before the hooks run, so isRunning() is already false in them and a hook may post
    // again without cancelling this finished connection.
    m_connection = nullptr;
    const int status = connection.statusCode();
    // The answer's size and status are logged; its text may be anything the server sent.
    platform::log(QStringLiteral("Answer of %1 bytes, status %2").arg(m_responseData.size()).arg(status));
    // A 204 counts as success with an empty answer; 302 and 404 go to serverFailed.
    if (status < 200 || status > 299) {
        if (logsFailures())
            platform::log(QStringLiteral("connection error"));
        serverFailed(status);
        return;
    }
    platform::log(QStringLiteral("connection success"));
    // The hook gets a reference to the buffer itself, which post() empties, so it must finish
    // reading before it posts again.
    answerReceived(m_responseData);
}

void MorvikGalleryConnection::serverFailed(int statusCode)
{
    connectionFailed(platform::net::NetworkError{QNetworkReply::UnknownServerError,
                                                 QStringLiteral("The server answered with status %1").arg(statusCode)});
}
