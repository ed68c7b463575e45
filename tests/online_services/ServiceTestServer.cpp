/*
 * Runs an HTTP server on loopback that records what clients send and replies from registered
 * handlers. accept() gives each socket a Connection entry, and readyRead then drives readFrom():
 * it gathers the head until parseHead() succeeds, counts body bytes up to Content-Length, records
 * the request and passes it to answer(). stallBodiesAfter() can pause the body stage on all
 * connections and later resume it. The two multipart helpers at the end take plain bytes and share
 * no state with the server.
 */
#include "ServiceTestServer.h"

#include <QHostAddress>
#include <QTcpSocket>

namespace testing_support {

namespace {

// While stalling: small enough that a client's large body stops part of the way.
constexpr qint64 readBufferSize = 256 * 1024;

}  // namespace

ServiceTestServer::ServiceTestServer(QObject* parent) : QObject(parent)
{
    // Port 0 lets the system pick a free port, so test processes can run side by side; baseUrl()
    // reports the port chosen.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &ServiceTestServer::accept);
}

ServiceTestServer::~ServiceTestServer()
{
    // Sockets are children of m_server, which is destroyed after m_connections. One still open by
    // then would run its disconnected handler on a hash that is gone. The loop walks a copy of the
    // keys because that same handler removes entries while abort() runs.
    for (QTcpSocket* socket : m_connections.keys())
        socket->abort();
}

QUrl ServiceTestServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

QUrl ServiceTestServer::url(const QString& path) const
{
    return QUrl(baseUrl().toString() + path);
}

QList<ServiceRequest> ServiceTestServer::requestsTo(const QByteArray& path) const
{
    QList<ServiceRequest> matching;
    for (const ServiceRequest& request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

void ServiceTestServer::stallBodiesAfter(qint64 bytes)
{
    m_stallAfter = bytes;
    // Unbounded unless stalling: a bounded buffer slows the reading of a large body.
    for (QTcpSocket* socket : m_connections.keys())
        socket->setReadBufferSize(bytes >= 0 ? readBufferSize : 0);
    if (bytes >= 0)
        return;
    // Bytes already buffered need not raise another readyRead, so the paused bodies are picked up
    // from here. A request that becomes complete is recorded and answered within this call.
    for (QTcpSocket* socket : m_connections.keys())
        readFrom(socket);
}

void ServiceTestServer::accept()
{
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setReadBufferSize(m_stallAfter >= 0 ? readBufferSize : 0);
        // The entry has to exist before readyRead fires, since readFrom() ignores sockets it
        // cannot find.
        m_connections.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        // The socket is the sender of this signal, so it is deleted later from the event loop,
        // while its entry goes at once.
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_connections.remove(socket);
            socket->deleteLater();
        });
    }
}

// Returns false and leaves the gathered bytes alone until the blank line has come. For "GET /a?x=1
// HTTP/1.1" the target is "/a?x=1", the path "/a" and the query "x=1".
bool ServiceTestServer::parseHead(Connection& connection)
{
    const qsizetype end = connection.head.indexOf("\r\n\r\n");
    if (end < 0)
        return false;
    const QByteArray rest = connection.head.mid(end + 4);
    const QList<QByteArray> lines = connection.head.left(end).split('\n');
    // value() gives empty arrays for missing pieces, so a short start line leaves fields empty
    // instead of indexing out of range.
    const QList<QByteArray> start = lines.value(0).trimmed().split(' ');
    ServiceRequest& request = connection.request;
    request.method = start.value(0);
    request.target = start.value(1);
    const qsizetype mark = request.target.indexOf('?');
    request.path = mark < 0 ? request.target : request.target.left(mark);
    request.query = QUrlQuery(mark < 0 ? QString() : QString::fromLatin1(request.target.mid(mark + 1)));
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Without a Content-Length header this is 0, and the request is complete as soon as its head
    // is.
    connection.expected = request.headers.value("content-length").toLongLong();
    connection.headDone = true;
    connection.head.clear();
    // The read that ended the head may have brought body bytes too; they are counted in full even
    // where the kept part is cut.
    request.body = rest.left(keptBodyLimit);
    request.bodySize = rest.size();
    ++m_started;
    emit requestStarted(request.path);
    return true;
}

void ServiceTestServer::readFrom(QTcpSocket* socket)
{
    auto found = m_connections.find(socket);
    if (found == m_connections.end())
        return;
    Connection& connection = *found;
    if (!connection.headDone) {
        connection.head += socket->readAll();
        if (!parseHead(connection))
            return;
    }
    while (socket->bytesAvailable() > 0) {
        // Checked before each read, so the count can pass the limit by one chunk. What is left
        // unread fills the bounded buffer, and that holds the client back.
        if (m_stallAfter >= 0 && connection.request.bodySize >= m_stallAfter)
            return;
        ServiceRequest& request = connection.request;
        // Past what is kept, the body is only counted: skipped, never copied.
        if (request.body.size() >= keptBodyLimit) {
            request.bodySize += socket->skip(socket->bytesAvailable());
            continue;
        }
        const QByteArray chunk = socket->read(1 << 20);
        // With 100 bytes left below the limit, a 1000-byte chunk adds 100 bytes to the body and
        // 1000 to bodySize.
        request.body += chunk.left(keptBodyLimit - request.body.size());
        request.bodySize += chunk.size();
    }
    if (connection.request.bodySize < connection.expected)
        return;
    // The request is copied out and the entry reset before the signal and the handler run, so
    // neither depends on an entry that may be removed meanwhile.
    const ServiceRequest request = connection.request;
    connection = {};
    m_requests.append(request);
    emit requestRead(request.path);
    answer(socket, request);
}

void ServiceTestServer::answer(QTcpSocket* socket, const ServiceRequest& request)
{
    const auto handler = m_handlers.constFind(request.path);
    const ServiceReply reply = handler != m_handlers.constEnd() ? (*handler)(request) : ServiceReply{404, "not found"};
    // Nothing is written and the socket stays open, so the client goes on waiting.
    if (reply.held)
        return;
    QByteArray out = "HTTP/1.1 " + QByteArray::number(reply.status) + " Status\r\n";
    out += "Content-Type: " + reply.contentType + "\r\n";
    for (const QByteArray& header : reply.headers)
        out += header + "\r\n";
    out += "Content-Length: " + QByteArray::number(reply.body.size()) + "\r\nConnection: close\r\n\r\n";
    out += reply.body;
    socket->write(out);
    // Closing waits until the pending bytes are written, so it can directly follow write().
    socket->disconnectFromHost();
}

QList<QByteArray> multipartParts(const QByteArray& body, const QByteArray& contentType)
{
    const qsizetype at = contentType.indexOf("boundary=");
    if (at < 0)
        return {};
    QByteArray boundary = contentType.mid(at + 9);
    // For "abc" in quotes the closing quote is at index 4, so mid(1, 3) gives abc.
    if (boundary.startsWith('"'))
        boundary = boundary.mid(1, boundary.indexOf('"', 1) - 1);
    const QByteArray delimiter = "--" + boundary;
    QList<QByteArray> parts;
    qsizetype from = body.indexOf(delimiter);
    while (from >= 0) {
        from += delimiter.size();
        if (body.mid(from, 2) == "--")
            break;
        from += 2;  // the line break after the delimiter
        // The line break before a delimiter belongs to the delimiter, so it is left out of the
        // part.
        const qsizetype next = body.indexOf("\r\n" + delimiter, from);
        parts.append(body.mid(from, next < 0 ? -1 : next - from));
        // Skipping the two bytes of the line break lands on the next delimiter, where the loop
        // expects to start. Without a next one, the part ran to the end of the body and the loop
        // ends.
        from = next < 0 ? -1 : next + 2;
    }
    return parts;
}

std::pair<QHash<QByteArray, QByteArray>, QByteArray> splitPart(const QByteArray& part)
{
    const qsizetype end = part.indexOf("\r\n\r\n");
    QHash<QByteArray, QByteArray> headers;
    for (const QByteArray& line : part.left(end).split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            headers.insert(line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed());
    }
    // A part without a blank line has empty content.
    return {headers, end < 0 ? QByteArray() : part.mid(end + 4)};
}

}  // namespace testing_support
