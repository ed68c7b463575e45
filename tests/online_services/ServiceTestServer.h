#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QTcpServer>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

class QTcpSocket;

namespace testing_support {

// One request as the server read it. Bodies are counted whole but kept only up to
// `keptBodyLimit` bytes, so a movie of several GiB can be sent without holding it.
struct ServiceRequest {
    QByteArray method;
    QByteArray target;  // path and query as sent
    QByteArray path;
    QUrlQuery query;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
    qint64 bodySize = 0;
};

struct ServiceReply {
    int status = 200;
    QByteArray body;
    QByteArray contentType = QByteArrayLiteral("text/plain; charset=UTF-8");
    bool held = false;  // never answered: the request stays in flight
    QList<QByteArray> headers = {};  // more header lines, "Name: value"
};

// A small HTTP/1.1 server on 127.0.0.1 for the service clients' tests. Each path is
// answered by a handler; unknown paths get 404. Each answer closes its connection.
class ServiceTestServer : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 keptBodyLimit = 8 * 1024 * 1024;
    using Handler = std::function<ServiceReply(const ServiceRequest& request)>;

    explicit ServiceTestServer(QObject* parent = nullptr);
    ~ServiceTestServer() override;

    QUrl baseUrl() const;  // "http://127.0.0.1:<port>"
    QUrl url(const QString& path) const;

    void handle(const QByteArray& path, Handler handler) { m_handlers.insert(path, std::move(handler)); }

    QList<ServiceRequest> requests() const { return m_requests; }
    QList<ServiceRequest> requestsTo(const QByteArray& path) const;
    // Reads no more of a request's body once `bytes` of it have come, so a client
    // sending a large body stalls part of the way (the socket buffers stay small);
    // a negative count reads on again.
    void stallBodiesAfter(qint64 bytes);

    // Requests whose head has arrived, their bodies still coming.
    int requestsStarted() const { return m_started; }

signals:
    void requestStarted(const QByteArray& path);
    void requestRead(const QByteArray& path);

private:
    struct Connection {
        QByteArray head;
        bool headDone = false;
        qint64 expected = 0;
        ServiceRequest request;
    };

    void accept();
    void readFrom(QTcpSocket* socket);
    bool parseHead(Connection& connection);
    void answer(QTcpSocket* socket, const ServiceRequest& request);

    QTcpServer m_server;
    qint64 m_stallAfter = -1;
    QHash<QByteArray, Handler> m_handlers;
    QHash<QTcpSocket*, Connection> m_connections;
    QList<ServiceRequest> m_requests;
    int m_started = 0;
};

// The parts of a multipart body (the bytes between the boundaries, headers included).
QList<QByteArray> multipartParts(const QByteArray& body, const QByteArray& contentType);
// A part split into its headers (lower-case names) and its content.
std::pair<QHash<QByteArray, QByteArray>, QByteArray> splitPart(const QByteArray& part);

}  // namespace testing_support
