#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QUrl>

class QTcpSocket;

namespace testing_support {

// What the server was sent: one HTTP request.
struct RecordedRequest {
    QByteArray method;
    QByteArray path;
    QHash<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

// How the server answers one path.
struct CannedAnswer {
    QByteArray body;
    int status = 200;
    QByteArray contentType = QByteArrayLiteral("text/html; charset=UTF-8");
    bool silent = false;  // reads the request and never answers
    QList<QByteArray> headers = {};  // more header lines, "Name: value"
    // After the body, this many more bytes with no length told, as fast as the client
    // reads them or, with a drip interval, one byte each interval (real time).
    qint64 streamBytes = 0;
    int dripIntervalMs = 0;
};

// A small gallery server on 127.0.0.1 that speaks the app's requests: the gallery list
// (a JSON array of the entries set), rating ("1" unless told otherwise) and visits
// ("ok"), and GET of the clips' movies and thumbnails from a media folder
// ("/_gallery/<file>" is <folder>/<file>). Any path can be given an answer of its own.
// Each answer closes its connection. Main thread.
class GalleryTestServer : public QObject {
    Q_OBJECT
public:
    static constexpr const char* listPath = "/php/getGalleryApp.php";
    static constexpr const char* ratingPath = "/php/rating.php";
    static constexpr const char* visitPath = "/php/visits.php";

    explicit GalleryTestServer(QObject* parent = nullptr);
    ~GalleryTestServer() override;

    // "http://127.0.0.1:<port>"
    QUrl baseUrl() const;

    void setEntries(const QJsonArray& entries);
    void setAnswer(const QByteArray& path, const CannedAnswer& answer);
    void clearAnswer(const QByteArray& path);
    void setMediaFolder(const QString& folder);

    QList<RecordedRequest> requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QByteArray& path) const;
    void clearRequests() { m_requests.clear(); }

    // While paused the server reads nothing more of any request, so a client sending a
    // large body stalls part of the way (the socket buffers stay small).
    void pauseReading(bool paused);

    // Connections held open by silent answers.
    int heldConnections() const;
    // Bytes of streamed answers handed to the sockets so far.
    qint64 streamedBytes() const { return m_streamed; }

    // An entry as the server lists it; "rating_avg" null when `rating` is empty.
    static QJsonObject entry(int id, const QString& title, const QString& filename, const QString& rating = {},
                             const QString& votes = QStringLiteral("2"));

signals:
    void requestReceived(const QByteArray& path);
    // The whole answer is handed to the socket.
    void answerSent(const QByteArray& path);

private:
    void accept();
    void readFrom(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const RecordedRequest& request);
    CannedAnswer answerFor(const RecordedRequest& request) const;
    CannedAnswer mediaFile(const QByteArray& path) const;
    void stream(QTcpSocket* socket, qint64 bytes, int dripIntervalMs);

    QTcpServer m_server;
    bool m_readingPaused = false;
    QJsonArray m_entries;
    QHash<QByteArray, CannedAnswer> m_answers;
    QString m_mediaFolder;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QTcpSocket*> m_held;
    qint64 m_streamed = 0;
};

}  // namespace testing_support
