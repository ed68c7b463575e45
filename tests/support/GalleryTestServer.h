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

    // Connections held open by silent answers.
    int heldConnections() const;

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

    QTcpServer m_server;
    QJsonArray m_entries;
    QHash<QByteArray, CannedAnswer> m_answers;
    QString m_mediaFolder;
    QList<RecordedRequest> m_requests;
    QHash<QTcpSocket*, QByteArray> m_buffers;
    QList<QTcpSocket*> m_held;
};

}  // namespace testing_support
