#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>

#include "platform/net/FormEncoding.h"
#include "platform/net/NetworkError.h"

class QHttpMultiPart;
class QNetworkReply;

namespace platform::net {

class HttpClient;

// A file sent as one part of a multipart form, read from disk while it is sent.
struct HttpFilePart {
    QString name;      // the form field
    QString filePath;  // the file on disk
    QString fileName;  // as the server is told it
    QString mimeType;
};

// The server's answer, whatever its status.
struct HttpAnswer {
    int statusCode = 0;
    QByteArray body;
    QString text() const { return QString::fromUtf8(body); }
};

// One request of an HttpClient, made by the client and put in its queue. Its handlers
// run on the main thread; after the completion or the error handler (or a cancel) the
// operation is done and deletes itself, so keep it in a QPointer.
class HttpOperation : public QObject {
    Q_OBJECT
public:
    enum class State { Ready, Frozen, Running, Finished, Cancelled };
    using Completion = std::function<void(const HttpAnswer& answer)>;
    using Failure = std::function<void(const NetworkError& error)>;
    using Progress = std::function<void(qint64 sent, qint64 total)>;

    ~HttpOperation() override;

    QUrl url() const { return m_url; }
    QByteArray method() const { return m_method; }
    State state() const { return m_state; }

    // A freezable operation is kept while its host cannot be reached and sent once it can.
    void setFreezable(bool freezable) { m_freezable = freezable; }
    bool isFreezable() const { return m_freezable; }

    void onCompletion(Completion completion) { m_completion = std::move(completion); }
    void onError(Failure failure) { m_failure = std::move(failure); }
    // Bytes of the body sent so far, and the body's size.
    void onUploadProgress(Progress progress) { m_progress = std::move(progress); }

    // Stops the operation; no handler runs after this.
    void cancel();

private:
    friend class HttpClient;
    HttpOperation(HttpClient* client, const QUrl& url, const QByteArray& method, const FormFields& fields,
                  const QList<HttpFilePart>& files);

    void send();
    void freeze();
    QHttpMultiPart* buildMultipart(QString* failure);
    void onFinished();
    void fail(const NetworkError& error);
    void done(State state);
    void dropReply();

    HttpClient* m_client;
    QUrl m_url;
    QByteArray m_method;
    FormFields m_fields;
    QList<HttpFilePart> m_files;
    bool m_freezable = false;
    State m_state = State::Ready;
    Completion m_completion;
    Failure m_failure;
    Progress m_progress;
    QPointer<QNetworkReply> m_reply;
};

}  // namespace platform::net
