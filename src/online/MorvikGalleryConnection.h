#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "platform/net/FormEncoding.h"
#include "platform/net/UrlConnection.h"

// What the gallery server's requesters sent through a URL connection share: the form
// POST to a path of the gallery server, the answer buffer (emptied on each response),
// the log lines of the connection's life, and one request at a time: a new request
// cancels the running one, so two answers are never mixed. An answer with a status
// outside 200-299 is the server's failure, never read as an answer. Made with std::make_shared;
// a running connection keeps its requester alive. Main thread.
class MorvikGalleryConnection : public platform::net::UrlConnectionDelegate,
                                public std::enable_shared_from_this<MorvikGalleryConnection> {
public:
    ~MorvikGalleryConnection() override;

    QByteArray responseData() const { return m_responseData; }
    void setResponseData(const QByteArray& data) { m_responseData = data; }
    bool isRunning() const { return !m_connection.isNull(); }

    void didReceiveResponse(platform::net::UrlConnection& connection) override;
    void didReceiveData(platform::net::UrlConnection& connection, const QByteArray& data) override;
    void didFailWithError(platform::net::UrlConnection& connection, const platform::net::NetworkError& error) override;
    void didFinishLoading(platform::net::UrlConnection& connection) override;

protected:
    MorvikGalleryConnection() = default;

    // Posts the fields to the path; false, after "Connection Failed" and
    // connectionFailed(nothing), when no connection could be made.
    bool post(const QString& path, const platform::net::FormFields& fields);

    // The whole answer arrived ("connection success" is logged before).
    virtual void answerReceived(const QByteArray& answer) = 0;
    // The connection failed (the error) or could not be made (nothing).
    virtual void connectionFailed(const std::optional<platform::net::NetworkError>& error) = 0;
    // The server answered with a status outside 200-299: a failed connection unless
    // the requester tells it apart.
    virtual void serverFailed(int statusCode);
    // Whether a failure logs "connection error".
    virtual bool logsFailures() const { return true; }

private:
    QByteArray m_responseData;
    QPointer<platform::net::UrlConnection> m_connection;
};
