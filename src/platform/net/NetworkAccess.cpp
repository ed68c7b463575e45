#include "platform/net/NetworkAccess.h"

#include <QCoreApplication>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QUrl>
#include <algorithm>

#include "platform/dispatch/Clock.h"

namespace platform::net {

namespace {

constexpr QNetworkRequest::Attribute silenceAttribute = QNetworkRequest::Attribute(QNetworkRequest::User + 1);
constexpr const char* failureCodeProperty = "morvikTransferFailureCode";
constexpr const char* failureTextProperty = "morvikTransferFailureText";

// Ends its reply when it breaks a transfer limit, and leaves the reason on the reply.
// A child of the reply, so it goes with it.
class TransferWatch : public QObject {
public:
    TransferWatch(QNetworkReply* reply, double silence, double deadline)
        : QObject(reply), m_reply(reply), m_silence(silence)
    {
        m_deadlineTimer = Clock::current().schedule(deadline, this, [this, deadline] {
            trip(QNetworkReply::TimeoutError, QStringLiteral("The request did not end within %1 s.").arg(deadline));
        });
        armSilence();
        // An answer that says it is too large is refused before it comes.
        connect(reply, &QNetworkReply::metaDataChanged, this, [this] {
            const QNetworkReply* answering = m_reply;
            if (answering && !refusedAt(answering->header(QNetworkRequest::ContentLengthHeader).toLongLong()))
                armSilence();
        });
        // Every piece of the answer is a sign of the server. Progress signals come at
        // most ten times a second, too seldom to stop an answer while it comes.
        connect(reply, &QNetworkReply::readyRead, this, [this] {
            const QNetworkReply* answering = m_reply;
            if (answering && !refusedAt(answering->bytesAvailable()))
                armSilence();
        });
        // A body still going out is progress; its end is not a sign of the server.
        connect(reply, &QNetworkReply::uploadProgress, this, [this](qint64 sent, qint64 total) {
            if (sent < total)
                armSilence();
        });
        connect(reply, &QNetworkReply::finished, this, &TransferWatch::stopTimers);
    }

    ~TransferWatch() override { stopTimers(); }

private:
    void armSilence()
    {
        Clock& clock = Clock::current();
        clock.cancel(m_silenceTimer);
        m_silenceTimer = clock.schedule(m_silence, this, [this] {
            trip(QNetworkReply::TimeoutError, QStringLiteral("The request timed out."));
        });
    }

    // Ends the reply when an answer of `bytes` is past the limit.
    bool refusedAt(qint64 bytes)
    {
        if (bytes <= TransferLimits::maxAnswerBytes)
            return false;
        const NetworkError tooLarge = answerTooLarge();
        trip(tooLarge.code, tooLarge.description);
        return true;
    }

    void stopTimers()
    {
        Clock& clock = Clock::current();
        clock.cancel(m_silenceTimer);
        clock.cancel(m_deadlineTimer);
        m_silenceTimer = m_deadlineTimer = 0;
    }

    void trip(QNetworkReply::NetworkError code, const QString& why)
    {
        stopTimers();
        QNetworkReply* reply = m_reply;
        if (!reply || reply->isFinished())
            return;
        reply->setProperty(failureCodeProperty, int(code));
        reply->setProperty(failureTextProperty, why);
        // The reply finishes now, as failed; its owner reads the reason.
        reply->abort();
    }

    QPointer<QNetworkReply> m_reply;
    double m_silence;
    TimerId m_silenceTimer = 0;
    TimerId m_deadlineTimer = 0;
};

class WatchedNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    QNetworkReply* createRequest(Operation operation, const QNetworkRequest& request, QIODevice* body) override
    {
        QNetworkReply* reply = QNetworkAccessManager::createRequest(operation, request, body);
        const QVariant silence = request.attribute(silenceAttribute);
        const qint64 bodyBytes = body ? std::max<qint64>(0, body->size()) : 0;
        new TransferWatch(reply, silence.isValid() ? silence.toDouble() : TransferLimits::defaultSilence,
                          TransferLimits::deadlineFor(bodyBytes));
        return reply;
    }
};

}  // namespace

double TransferLimits::deadlineFor(qint64 bodyBytes)
{
    return baseDeadline + double(bodyBytes) / minimumUploadRate;
}

void setSilenceTimeout(QNetworkRequest& request, double seconds)
{
    request.setAttribute(silenceAttribute, seconds);
}

QNetworkAccessManager* newNetworkAccessManager(QObject* parent)
{
    auto* manager = new WatchedNetworkAccessManager(parent);
    // A redirect to another origin would carry the body (a password, a movie) there.
    manager->setRedirectPolicy(QNetworkRequest::SameOriginRedirectPolicy);
    return manager;
}

QNetworkAccessManager& networkAccessManager()
{
    static QPointer<QNetworkAccessManager> manager;
    if (!manager)
        manager = newNetworkAccessManager(QCoreApplication::instance());
    return *manager;
}

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool hasServerAnswer(const QNetworkReply& reply)
{
    const QNetworkReply::NetworkError error = reply.error();
    if (error == QNetworkReply::NoError)
        return true;
    // Content (2xx) and server (4xx) errors stand for an HTTP status: an answer came.
    const bool statusError = (error >= QNetworkReply::ContentAccessDenied && error <= QNetworkReply::UnknownContentError) ||
                             (error >= QNetworkReply::InternalServerError && error <= QNetworkReply::UnknownServerError);
    return statusError && reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid();
}

NetworkError answerTooLarge()
{
    return {QNetworkReply::UnknownContentError,
            QStringLiteral("The answer is larger than %1 bytes.").arg(TransferLimits::maxAnswerBytes)};
}

NetworkError replyError(const QNetworkReply& reply)
{
    const QVariant code = reply.property(failureCodeProperty);
    if (code.isValid())
        return {QNetworkReply::NetworkError(code.toInt()), reply.property(failureTextProperty).toString()};
    return {reply.error(), reply.errorString()};
}

}  // namespace platform::net
