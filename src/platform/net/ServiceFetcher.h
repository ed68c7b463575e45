#pragma once

#include <QByteArray>
#include <QNetworkRequest>
#include <QObject>
#include <QPointer>
#include <functional>
#include <optional>

#include "platform/net/NetworkError.h"

class QHttpMultiPart;
class QIODevice;
class QNetworkReply;

class QUrl;

namespace platform::net {

// Whether credentials may go to an address: https, or plain http to this machine.
bool isSafeForCredentials(const QUrl& url);

// What one call to a web service ended with. `failed()` for a connection that failed
// and for every HTTP status of 300 or more (the body is kept for the log).
struct ServiceAnswer {
    int statusCode = 0;
    QByteArray body;
    std::optional<NetworkError> error;
    bool failed() const { return error.has_value() || statusCode >= 300 || statusCode == 0; }
};

// One request to a web service, sent once on the main thread's access manager, held to
// its transfer limits (a minute of silence, a deadline that grows with the body, the
// answer's size) and never redirected to another origin. The body is bytes, a device read as it goes out, or a multipart body; the
// fetcher owns whichever it is given. After `stop()` no handler runs. Either way the
// fetcher deletes itself once done; keep it in a QPointer.
class ServiceFetcher : public QObject {
    Q_OBJECT
public:
    using Finished = std::function<void(const ServiceAnswer& answer)>;
    using Sent = std::function<void(qint64 sent, qint64 total)>;

    ServiceFetcher(const QNetworkRequest& request, const QByteArray& verb, QObject* parent = nullptr);
    ~ServiceFetcher() override;

    QNetworkRequest& request() { return m_request; }
    QByteArray verb() const { return m_verb; }

    void setBody(const QByteArray& body);
    void setBodyDevice(QIODevice* device);
    void setMultipartBody(QHttpMultiPart* multipart);

    void onSent(Sent sent) { m_sent = std::move(sent); }
    void start(Finished finished);
    void stop();

    bool isRunning() const { return m_reply != nullptr; }
    int statusCode() const { return m_statusCode; }

private:
    void finish();
    void dropReply();

    QNetworkRequest m_request;
    QByteArray m_verb;
    QByteArray m_body;
    QIODevice* m_device = nullptr;
    QHttpMultiPart* m_multipart = nullptr;
    Sent m_sent;
    Finished m_finished;
    QPointer<QNetworkReply> m_reply;
    int m_statusCode = 0;
};

}  // namespace platform::net
