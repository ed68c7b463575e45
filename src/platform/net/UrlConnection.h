#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUrl>
#include <memory>
#include <utility>

#include "platform/net/NetworkError.h"

class QNetworkReply;

namespace platform::net {

class UrlConnection;

// One request as a URL connection sends it.
struct UrlRequest {
    static constexpr double defaultTimeout = 60.0;

    QUrl url;
    QByteArray method = QByteArrayLiteral("GET");
    QList<std::pair<QByteArray, QByteArray>> headers;
    QByteArray body;
    // Seconds without any sign of the server (a response, data) before the request
    // fails; the overall deadline and the answer's size limit are TransferLimits'.
    double timeout = defaultTimeout;

    // A POST of an HTML form's body.
    static UrlRequest formPost(const QUrl& url, const QByteArray& body);
};

// What a connection reports, in this order: one or more responses (each redirect and
// the final answer), the answer's data in pieces, then either the end of the answer or
// a failure. Main thread.
class UrlConnectionDelegate {
public:
    virtual ~UrlConnectionDelegate() = default;
    virtual void didReceiveResponse(UrlConnection& connection) = 0;
    virtual void didReceiveData(UrlConnection& connection, const QByteArray& data) = 0;
    virtual void didFailWithError(UrlConnection& connection, const NetworkError& error) = 0;
    virtual void didFinishLoading(UrlConnection& connection) = 0;
};

// A request in flight over the network access manager. It keeps its delegate alive
// until it ends, so a requester nobody else holds still hears its answer, and deletes
// itself after its last report. The HTTP status is the delegate's business: an error
// page is an answer like any other. A request that breaks a transfer limit (silence,
// deadline, size) fails.
class UrlConnection : public QObject {
    Q_OBJECT
public:
    // Starts at once. Null when no connection can be made for the request (not an http
    // or https address, or not on the main thread).
    static UrlConnection* start(const UrlRequest& request, std::shared_ptr<UrlConnectionDelegate> delegate);

    ~UrlConnection() override;

    const UrlRequest& request() const { return m_request; }
    // Of the latest response; 0 before the first.
    int statusCode() const;

    // Stops the request; the delegate hears nothing more and is let go.
    void cancel();

private:
    UrlConnection(const UrlRequest& request, std::shared_ptr<UrlConnectionDelegate> delegate);
    void send();
    void onResponse();
    void onData();
    void onFinished();
    void end();

    UrlRequest m_request;
    std::shared_ptr<UrlConnectionDelegate> m_delegate;
    QPointer<QNetworkReply> m_reply;
    QUrl m_responseUrl;
    bool m_dataSinceResponse = false;
    qint64 m_answerBytes = 0;  // of the latest response
    bool m_ended = false;
};

}  // namespace platform::net
