/*
 * Answers HTTP requests on a local port and keeps a record of them. Each connection gets a buffer
 * in m_buffers, where readFrom gathers bytes until a request is whole; it then records the request
 * and passes it to answer, which holds the connection, sends a fixed reply or streams one. Answers
 * set by a test win over the built-in ones. Everything after listening is driven by socket
 * signals, so the event loop has to run for a client to be served.
 */
#include "GalleryTestServer.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>

namespace testing_support {

namespace {

// While paused: small enough that a client's large body stops part of the way.
constexpr qint64 readBufferSize = 256 * 1024;

}  // namespace

GalleryTestServer::GalleryTestServer(QObject* parent) : QObject(parent)
{
    // Port 0 lets the system pick a free one; baseUrl reads back which.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &GalleryTestServer::accept);
}

GalleryTestServer::~GalleryTestServer()
{
    // The sockets belong to m_server and close when it is destroyed. Their disconnected handler
    // would then reach into m_buffers and m_held while the members are being torn down.
    for (QTcpSocket* socket : m_buffers.keys())
        socket->disconnect(this);
}

QUrl GalleryTestServer::baseUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort()));
}

void GalleryTestServer::setEntries(const QJsonArray& entries)
{
    m_entries = entries;
}

// The path is compared whole with the one in the request line, so a query string has to be part of
// it.
void GalleryTestServer::setAnswer(const QByteArray& path, const CannedAnswer& answer)
{
    m_answers.insert(path, answer);
}

void GalleryTestServer::clearAnswer(const QByteArray& path)
{
    m_answers.remove(path);
}

void GalleryTestServer::setMediaFolder(const QString& folder)
{
    m_mediaFolder = folder;
}

QList<RecordedRequest> GalleryTestServer::requestsTo(const QByteArray& path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest& request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

int GalleryTestServer::heldConnections() const
{
    int open = 0;
    for (QTcpSocket* socket : m_held) {
        // The lookup comes first so that state() is asked only of a socket still known to be
        // there.
        if (m_buffers.contains(socket) && socket->state() == QAbstractSocket::ConnectedState)
            ++open;
    }
    return open;
}

QJsonObject GalleryTestServer::entry(int id, const QString& title, const QString& filename, const QString& rating,
                                     const QString& votes)
{
    // Numbers go out as strings, and an empty rating as JSON null. Id 30 gives user2, userId 102,
    // 90 visits and day 03; the remainder by 28 keeps the day valid in any month.
    return QJsonObject{
        {QStringLiteral("id"), QString::number(id)},
        {QStringLiteral("title"), title},
        {QStringLiteral("description"), QStringLiteral("About %1").arg(title)},
        {QStringLiteral("username"), QStringLiteral("user%1").arg(id % 7)},
        {QStringLiteral("userId"), QString::number(100 + id % 7)},
        {QStringLiteral("visits"), QString::number(id * 3)},
        {QStringLiteral("rating_avg"), rating.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(rating)},
        {QStringLiteral("votes"), votes},
        {QStringLiteral("datetime"), QStringLiteral("2026-12-%1 10:00:00").arg(1 + id % 28, 2, 10, QLatin1Char('0'))},
        {QStringLiteral("filename"), filename},
    };
}

void GalleryTestServer::pauseReading(bool paused)
{
    m_readingPaused = paused;
    // Unbounded unless paused: a bounded buffer slows the reading of a large body.
    for (QTcpSocket* socket : m_buffers.keys())
        socket->setReadBufferSize(paused ? readBufferSize : 0);
    if (paused)
        return;
    // Bytes that came during the pause have already sent their readyRead, which readFrom ignored.
    // Without this pass they would lie there until the client sent more. The flag must be cleared
    // by now, or readFrom would return again.
    for (QTcpSocket* socket : m_buffers.keys())
        readFrom(socket);
}

void GalleryTestServer::accept()
{
    // One newConnection signal can stand for several waiting connections.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setReadBufferSize(m_readingPaused ? readBufferSize : 0);
        m_buffers.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { readFrom(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_buffers.remove(socket);
            m_held.removeAll(socket);
            // The socket is still sending its signal here, so it must not be deleted on the spot.
            socket->deleteLater();
        });
    }
}

void GalleryTestServer::readFrom(QTcpSocket* socket)
{
    if (m_readingPaused)
        return;
    QByteArray& buffer = m_buffers[socket];
    buffer.append(socket->readAll());
    // A request can arrive in several pieces; until the blank line after the headers is in, the
    // bytes just stay in the buffer for the next call.
    const qsizetype headerEnd = buffer.indexOf("\r\n\r\n");
    if (headerEnd < 0)
        return;
    const QList<QByteArray> lines = buffer.left(headerEnd).split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    RecordedRequest request;
    request.method = requestLine.value(0);
    request.path = requestLine.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Names are stored in lower case so that lookups do not depend on the client's spelling. A
        // line with no colon, or with nothing before it, is skipped.
        const qsizetype colon = lines.at(i).indexOf(':');
        if (colon > 0)
            request.headers.insert(lines.at(i).left(colon).trimmed().toLower(), lines.at(i).mid(colon + 1).trimmed());
    }
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    // The 4 is the blank line's own "\r\n\r\n". With headerEnd at 100 and a body of 20, the
    // request is whole at 124 bytes.
    if (buffer.size() < headerEnd + 4 + length)
        return;
    request.body = buffer.mid(headerEnd + 4, length);
    buffer.clear();
    // Recorded before the signal, so a slot on requestReceived already finds it through
    // requestsTo.
    m_requests.append(request);
    emit requestReceived(request.path);
    answer(socket, request);
}

void GalleryTestServer::answer(QTcpSocket* socket, const RecordedRequest& request)
{
    const CannedAnswer canned = answerFor(request);
    if (canned.silent) {
        m_held.append(socket);
        return;
    }
    QByteArray reply = "HTTP/1.1 " + QByteArray::number(canned.status) + (canned.status < 400 ? " OK" : " Error") + "\r\n";
    reply += "Content-Type: " + canned.contentType + "\r\n";
    // A streamed reply names no length, so the client takes the closing of the connection as its
    // end.
    if (canned.streamBytes == 0)
        reply += "Content-Length: " + QByteArray::number(canned.body.size()) + "\r\n";
    for (const QByteArray& header : canned.headers)
        reply += header + "\r\n";
    reply += "Connection: close\r\n\r\n";
    reply += canned.body;
    socket->write(reply);
    if (canned.streamBytes > 0) {
        // answerSent is not emitted for a streamed answer.
        stream(socket, canned.streamBytes, canned.dripIntervalMs);
        return;
    }
    // Qt closes the connection only after the waiting bytes have been written, so the reply is not
    // cut short.
    socket->disconnectFromHost();
    emit answerSent(request.path);
}

void GalleryTestServer::stream(QTcpSocket* socket, qint64 bytes, int dripIntervalMs)
{
    // Shared, because the lambda is copied into a connection and goes on counting after this
    // function has returned.
    auto left = std::make_shared<qint64>(bytes);
    // A drip sends one byte per tick. Otherwise 200 KiB go out as three pieces of 64 KiB and one
    // of 8.
    const qint64 piece = dripIntervalMs > 0 ? 1 : 64 * 1024;
    const auto writeMore = [this, socket, left, piece] {
        // Never more than one piece waiting in the socket: memory stays small here too.
        if (socket->state() != QAbstractSocket::ConnectedState || socket->bytesToWrite() > 0)
            return;
        // Reached on the call after the last piece, once that piece has left the socket.
        if (*left <= 0) {
            socket->disconnectFromHost();
            return;
        }
        const qint64 now = std::min(piece, *left);
        socket->write(QByteArray(int(now), 'x'));
        *left -= now;
        // Counts the streamed filler alone, without headers or body.
        m_streamed += now;
    };
    if (dripIntervalMs > 0) {
        auto* timer = new QTimer(socket);
        connect(timer, &QTimer::timeout, socket, writeMore);
        timer->start(dripIntervalMs);
    } else {
        connect(socket, &QTcpSocket::bytesWritten, socket, writeMore);
        // If the headers are still waiting in the socket this writes nothing, and their
        // bytesWritten signal starts the stream instead.
        writeMore();
    }
}

CannedAnswer GalleryTestServer::answerFor(const RecordedRequest& request) const
{
    if (const auto found = m_answers.constFind(request.path); found != m_answers.constEnd())
        return *found;
    if (request.path == listPath)
        return {QJsonDocument(m_entries).toJson(QJsonDocument::Compact), 200, QByteArrayLiteral("application/json")};
    if (request.path == ratingPath)
        return {QByteArrayLiteral("1")};
    if (request.path == visitPath)
        return {QByteArrayLiteral("ok")};
    if (request.method == "GET" && request.path.startsWith("/_gallery/"))
        return mediaFile(request.path);
    return {QByteArrayLiteral("<html><body>Not Found</body></html>"), 404};
}

CannedAnswer GalleryTestServer::mediaFile(const QByteArray& path) const
{
    // Decoded before the test for "..", so that one written as %2e%2e is refused too.
    const QString relative = QUrl::fromPercentEncoding(path.mid(int(qstrlen("/_gallery/"))));
    if (m_mediaFolder.isEmpty() || relative.contains(QLatin1String("..")))
        return {QByteArrayLiteral("<html><body>Not Found</body></html>"), 404};
    QFile file(QDir(m_mediaFolder).filePath(relative));
    if (!file.open(QIODevice::ReadOnly))
        return {QByteArrayLiteral("<html><body>Not Found</body></html>"), 404};
    // Whatever does not end in exactly ".jpg" is sent as video, ".JPG" included.
    const QByteArray type = relative.endsWith(QLatin1String(".jpg")) ? QByteArrayLiteral("image/jpeg")
                                                                      : QByteArrayLiteral("video/mp4");
    return {file.readAll(), 200, type};
}

}  // namespace testing_support
