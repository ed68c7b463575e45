/*
 * Posts one clip and turns the operation's events into three callbacks. start() builds the form,
 * attaches the handlers and queues the operation. m_operation marks it as running and is cleared
 * on success, failure and cancel before a result is handed on. The client is held by reference and
 * must outlive the request.
 */
#include "online/MorvikUploadRequest.h"

#include <QFileInfo>

#include "platform/net/HttpClient.h"

MorvikUploadRequest::MorvikUploadRequest(platform::net::HttpClient& client, const Clip& clip, QObject* parent)
    : QObject(parent), m_client(client), m_clip(clip)
{
}

MorvikUploadRequest::~MorvikUploadRequest()
{
    // The operation's handlers capture this object, so they have to be silenced before it goes.
    cancel();
}

void MorvikUploadRequest::start()
{
    // A second start() replaces the first upload rather than running beside it.
    cancel();
    const platform::net::FormFields fields{{QStringLiteral("userId"), QString::number(m_clip.userId)},
                                           {QStringLiteral("title"), m_clip.title},
                                           {QStringLiteral("desc"), m_clip.description},
                                           {QStringLiteral("tags"), m_clip.tags},
                                           {QStringLiteral("pro"), QStringLiteral("1")}};
    const platform::net::HttpFilePart movie{QStringLiteral("Filedata"), m_clip.moviePath,
                                            QFileInfo(m_clip.moviePath).fileName(),
                                            QStringLiteral("application/octet-stream")};
    platform::net::HttpOperation* operation =
        m_client.multipartOperationWithPath(QString::fromLatin1(path), fields, {movie});
    operation->setFreezable(true);
    operation->onUploadProgress([this](qint64 sent, qint64 total) {
        if (m_progress)
            m_progress(double(sent) / double(total));
    });
    operation->onCompletion([this](const platform::net::HttpAnswer& answer) { answered(answer); });
    operation->onError([this](const platform::net::NetworkError& error) { failed(error.description); });
    m_operation = operation;
    m_client.enqueueOperation(operation);
}

void MorvikUploadRequest::cancel()
{
    if (platform::net::HttpOperation* operation = m_operation) {
        m_operation = nullptr;
        operation->cancel();
    }
}

void MorvikUploadRequest::answered(const platform::net::HttpAnswer& answer)
{
    m_operation = nullptr;
    // A 500 ends in failed() with statusCode 500, whereas a network error leaves it at 0; the
    // receiver tells the two apart by that.
    if (answer.statusCode < 200 || answer.statusCode > 299) {
        failed(QStringLiteral("The server answered with status %1").arg(answer.statusCode), answer.statusCode);
        return;
    }
    if (m_answer)
        m_answer(answer.text());
}

void MorvikUploadRequest::failed(const QString& description, int statusCode)
{
    m_operation = nullptr;
    if (m_failure)
        m_failure(description, statusCode);
}
