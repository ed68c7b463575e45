/*
 * Carries one HTTP request from its start to at most one handler call. send() builds a form or
 * multipart body and starts the reply; onFinished() passes a server answer to the completion
 * handler and everything else to fail(). There the operation is either frozen, with its request
 * data and handlers intact for another send(), or ended. Both endings and cancel() go through
 * done(), which lets go of the reply and the handlers and schedules the deletion.
 */
#include "platform/net/HttpOperation.h"

#include <QFile>
#include <QHttpMultiPart>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/Reachability.h"

namespace platform::net {

namespace {

// Backslashes are doubled before quotes are escaped; the other way round, the backslash added for
// a quote would be doubled too. So a"b becomes "a\"b". Line breaks are removed because they would
// end the header early.
QString quotedForHeader(const QString& text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\\'), QLatin1String("\\\\")).replace(QLatin1Char('"'), QLatin1String("\\\""));
    quoted.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QHttpPart textPart(const QString& name, const QString& value)
{
    QHttpPart part;
    part.setRawHeader("Content-Disposition", "form-data; name=" + quotedForHeader(name).toUtf8());
    part.setBody(value.toUtf8());
    return part;
}

// Both bounds are exclusive. The range holds Qt's connection and proxy errors, such as
// HostNotFoundError (3), and leaves out the HTTP status errors, which start at ContentAccessDenied
// (201).
bool isConnectionError(QNetworkReply::NetworkError error)
{
    return error > QNetworkReply::NoError && error < QNetworkReply::ContentAccessDenied;
}

}  // namespace

HttpOperation::HttpOperation(HttpClient* client, const QUrl& url, const QByteArray& method, const FormFields& fields,
                             const QList<HttpFilePart>& files)
    : QObject(client), m_client(client), m_url(url), m_method(method), m_fields(fields), m_files(files)
{
}

HttpOperation::~HttpOperation()
{
    dropReply();
}

void HttpOperation::cancel()
{
    if (m_state == State::Finished || m_state == State::Cancelled)
        return;
    done(State::Cancelled);
}

void HttpOperation::freeze()
{
    m_state = State::Frozen;
    platform::log(QStringLiteral("%1 held until its host can be reached").arg(m_url.toString(QUrl::RemoveQuery)));
}

void HttpOperation::send()
{
    // The state is set to Running first because fail() ignores an operation in any other state. If
    // cancel() comes before the posted call, the state has changed and no handler runs.
    if (!isWebAddress(m_url)) {
        m_state = State::Running;
        dispatch::after(0, this, [this] { fail({QNetworkReply::ProtocolUnknownError, QStringLiteral("Not a web address")}); });
        return;
    }
    QNetworkRequest request(m_url);
    setSilenceTimeout(request, m_client->timeout());
    QNetworkAccessManager& manager = networkAccessManager();
    if (m_files.isEmpty()) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        m_reply = manager.sendCustomRequest(request, m_method, formBody(m_fields));
    } else {
        QString failure;
        QHttpMultiPart* multipart = buildMultipart(&failure);
        if (!multipart) {
            m_state = State::Running;
            dispatch::after(0, this, [this, failure] { fail({QNetworkReply::UnknownContentError, failure}); });
            return;
        }
        m_reply = manager.post(request, multipart);
        // The manager does not take ownership of the body. As a child of the reply, the multipart
        // and the open files under it last as long as the upload can read them.
        multipart->setParent(m_reply);
    }
    m_state = State::Running;
    // Qt reports a total of -1 for an unknown size and 0 when there is nothing to upload, so
    // neither reaches the handler.
    connect(m_reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
        if (m_progress && total > 0)
            m_progress(sent, total);
    });
    connect(m_reply, &QNetworkReply::finished, this, &HttpOperation::onFinished);
}

// Returns a body the caller must give an owner, or null with the reason in `failure`. Each QFile
// is a child of the multipart, so deleting it after a failed open also closes the files opened
// before.
QHttpMultiPart* HttpOperation::buildMultipart(QString* failure)
{
    auto* multipart = new QHttpMultiPart(QHttpMultiPart::FormDataType);
    for (const auto& [name, value] : m_fields)
        multipart->append(textPart(name, value));
    for (const HttpFilePart& file : m_files) {
        // Streamed from the file as the request goes out; never read whole.
        auto* device = new QFile(file.filePath, multipart);
        if (!device->open(QIODevice::ReadOnly)) {
            *failure = QStringLiteral("Cannot read %1: %2").arg(file.filePath, device->errorString());
            delete multipart;
            return nullptr;
        }
        QHttpPart part;
        part.setRawHeader("Content-Disposition", "form-data; name=" + quotedForHeader(file.name).toUtf8() +
                                                     "; filename=" + quotedForHeader(file.fileName).toUtf8());
        part.setHeader(QNetworkRequest::ContentTypeHeader, file.mimeType);
        part.setBodyDevice(device);
        multipart->append(part);
    }
    return multipart;
}

void HttpOperation::onFinished()
{
    QNetworkReply* reply = m_reply;
    if (m_state != State::Running || !reply)
        return;
    if (hasServerAnswer(*reply)) {
        // The body and the handler are taken out before done(), which releases the reply and
        // clears m_completion. The handler then finds the operation Finished, so a cancel() from
        // inside it does nothing.
        const HttpAnswer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->readAll()};
        Completion completion = m_completion;
        done(State::Finished);
        if (completion)
            completion(answer);
        return;
    }
    fail(replyError(*reply));
}

// An unreadable file arrives here as UnknownContentError (299), which is no connection error, so
// it is reported even when the operation is freezable.
void HttpOperation::fail(const NetworkError& error)
{
    if (m_state != State::Running)
        return;
    // Cut off because the host went out of reach: kept, and sent again when it is back.
    if (m_freezable && isConnectionError(error.code) && !m_client->reachability().isHostReachable(m_url)) {
        dropReply();
        freeze();
        return;
    }
    Failure failure = m_failure;
    done(State::Finished);
    if (failure)
        failure(error);
}

void HttpOperation::done(State state)
{
    m_state = state;
    dropReply();
    m_completion = {};
    m_failure = {};
    m_progress = {};
    // Deletion waits for the event loop, so onFinished() and fail() can still return through this
    // object.
    deleteLater();
}

// abort() emits finished() at once, so the signals are disconnected first to keep onFinished()
// from being entered again. The reply is deleted later because this can run inside one of its own
// signals.
void HttpOperation::dropReply()
{
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    if (!reply)
        return;
    reply->disconnect(this);
    if (reply->isRunning())
        reply->abort();
    reply->deleteLater();
}

}  // namespace platform::net
