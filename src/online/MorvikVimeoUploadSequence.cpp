/*
 * Uploads a movie through a chain of signed requests in which each answer handler starts the next
 * step. getQuotaHandler begins the chain, startCall signs and sends the GET calls, and
 * getTicketFetcher sends the movie itself by PUT. The ticket id from the second answer is needed
 * to complete the upload, and the video id from the completion answer to set title and
 * description. Each handler first passes its answer to failed, which ends the chain through the
 * delegate on an error; otherwise the chain ends in showSuccessAlert.
 */
#include "online/MorvikVimeoUploadSequence.h"

#include <QFile>
#include <QFileInfo>
#include <QNetworkRequest>
#include <cmath>

#include "online/MorvikVimeoService.h"
#include "platform/core/Localize.h"
#include "platform/core/Log.h"
#include "platform/net/OAuthSigner.h"
#include "platform/net/ServiceFetcher.h"

using platform::net::ServiceAnswer;
using platform::net::ServiceFetcher;

MorvikVimeoUploadSequence::MorvikVimeoUploadSequence(MorvikVimeoUploadSequenceDelegate* delegate, QObject* parent)
    : QObject(parent), m_delegate(delegate)
{
}

MorvikVimeoUploadSequence::~MorvikVimeoUploadSequence()
{
    // The fetcher's callbacks capture this object, so the request is stopped while the members
    // still exist; as a child, the fetcher itself would be deleted only later, by the QObject
    // base.
    cancel();
}

void MorvikVimeoUploadSequence::getQuotaHandler(platform::net::OAuthSigner* signer, const Clip& clip)
{
    // A new run replaces one in flight, whose late answer would otherwise overwrite the ids and
    // continue with the new clip.
    cancel();
    m_signer = signer;
    m_clip = clip;
    m_delegate->clearFeedback();
    m_delegate->createUploadProgressDialog();
    startCall(MorvikVimeoService::restCall(m_base, QStringLiteral("vimeo.videos.upload.getQuota")),
              &MorvikVimeoUploadSequence::getQuotaFetcher);
}

bool MorvikVimeoUploadSequence::cancel()
{
    ServiceFetcher* current = m_current.data();
    if (!current)
        return false;
    // Cleared before stop, so isRunning already says false to anything that stop triggers.
    m_current = nullptr;
    current->stop();
    return true;
}

void MorvikVimeoUploadSequence::startCall(const QUrl& url, Next next)
{
    platform::net::OAuthSigner* signer = m_signer.data();
    // The guarded pointer turns null if the signer is deleted between two calls; the chain then
    // fails with the generic text.
    if (!signer) {
        fail(std::nullopt);
        return;
    }
    QNetworkRequest request(url);
    signer->sign(request, QByteArrayLiteral("GET"));
    auto* fetcher = new ServiceFetcher(request, QByteArrayLiteral("GET"), this);
    m_current = fetcher;
    fetcher->start([this, next](const ServiceAnswer& answer) {
        // Must come before the handler: next usually starts another call and stores its fetcher
        // here, and clearing afterwards would hide that request from cancel and isRunning.
        m_current = nullptr;
        (this->*next)(answer);
    });
}

bool MorvikVimeoUploadSequence::failed(const ServiceAnswer& answer)
{
    // Returning true tells the handler to stop at once, because the delegate has been told already
    // and may have begun something new.
    if (!answer.failed())
        return false;
    const QString why = answer.error ? answer.error->description : QStringLiteral("HTTP status %1").arg(answer.statusCode);
    platform::log(QStringLiteral("error %1").arg(why));
    // The status decides only when the transport gave no error: 401 reports a refused token, 503 a
    // failing service, and 404 or a lost connection the generic failure. m_current is cleared
    // before each report, so the delegate finds the sequence idle and can start it again.
    if (!answer.error && answer.statusCode == 401) {
        m_current = nullptr;
        m_delegate->authorisationRefused();
    } else if (!answer.error && answer.statusCode >= 500) {
        m_current = nullptr;
        m_delegate->serviceFailed();
    } else {
        fail(std::nullopt);
    }
    return true;
}

void MorvikVimeoUploadSequence::fail(const std::optional<QString>& text)
{
    m_current = nullptr;
    m_delegate->handleErrorWithText(text);
}

void MorvikVimeoUploadSequence::getQuotaFetcher(const ServiceAnswer& answer)
{
    platform::log(QStringLiteral("Quota response"));
    if (failed(answer))
        return;
    const qint64 maximum = MorvikVimeoService::answerInteger(answer.body, QStringLiteral("user.upload_space.max"));
    platform::log(QStringLiteral("Quota is %1").arg(maximum));
    m_movieSize = QFileInfo(m_clip.moviePath).size();
    platform::log(QStringLiteral("Video size is %1").arg(m_movieSize));
    // A movie of exactly the maximum passes. A quota missing from the answer reads as 0, so a
    // movie with any content is refused. A file that doesn't exist has size 0 and gets past here,
    // to fail when it is opened in getTicketFetcher.
    if (m_movieSize > maximum) {
        fail(platform::localized("Your Vimeo account quota is exceeded."));
        return;
    }
    startCall(MorvikVimeoService::restCall(m_base, QStringLiteral("vimeo.videos.upload.getTicket"),
                                           {{QStringLiteral("upload_method"), QStringLiteral("streaming")}}),
              &MorvikVimeoUploadSequence::getTicketFetcher);
}

void MorvikVimeoUploadSequence::getTicketFetcher(const ServiceAnswer& answer)
{
    if (failed(answer))
        return;
    platform::log(QStringLiteral("I got a Vimeo ticket"));
    const QUrl endpoint(MorvikVimeoService::answerText(answer.body, QStringLiteral("ticket.endpoint")));
    m_ticketId = MorvikVimeoService::answerText(answer.body, QStringLiteral("ticket.id"));
    platform::net::OAuthSigner* signer = m_signer.data();
    auto movie = std::make_unique<QFile>(m_clip.moviePath);
    // The file is opened last, once the answer and signer have proved usable. Until it is released
    // below, the unique_ptr closes it on each early return.
    if (endpoint.isEmpty() || m_ticketId.isEmpty() || !signer || !movie->open(QIODevice::ReadOnly)) {
        fail(std::nullopt);
        return;
    }
    // The signed movie never goes out in the clear.
    if (!platform::net::isSafeForCredentials(endpoint)) {
        platform::log(QStringLiteral("The upload address %1 is not https; nothing was sent")
                          .arg(endpoint.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo)));
        fail(std::nullopt);
        return;
    }
    QNetworkRequest request(endpoint);
    // The size is stated up front because the body is streamed from a device.
    request.setHeader(QNetworkRequest::ContentLengthHeader, movie->size());
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("video/mp4"));
    signer->sign(request, QByteArrayLiteral("PUT"));
    auto* fetcher = new ServiceFetcher(request, QByteArrayLiteral("PUT"), this);
    // Read from the file as it goes out; the movie is never held whole.
    fetcher->setBodyDevice(movie.release());
    // Progress and completion need separate callbacks and the request a body, so this step builds
    // its own fetcher instead of using startCall.
    fetcher->onSent([this](qint64 sent, qint64 expected) { uploadFetcher(sent, expected); });
    m_current = fetcher;
    fetcher->start([this](const ServiceAnswer& uploaded) {
        m_current = nullptr;
        getUploadFetcher(uploaded);
    });
}

void MorvikVimeoUploadSequence::uploadFetcher(qint64 totalBytesSent, qint64 totalBytesExpectedToSend)
{
    platform::log(QStringLiteral("%1 / %2").arg(totalBytesSent).arg(totalBytesExpectedToSend));
    // The expected total can be zero or unknown, which gives no usable fraction.
    if (totalBytesExpectedToSend <= 0)
        return;
    const float fraction = float(totalBytesSent) / float(totalBytesExpectedToSend);
    // The delegate takes 1 to mean that everything has gone, so rounding must not reach it early.
    // With 99999999 of 100000000 bytes sent, both floats round to the same value and the fraction
    // is 1; the cap reports 0.999 until the counts are equal.
    m_delegate->showUploadProgress(totalBytesSent < totalBytesExpectedToSend ? std::min(fraction, 0.999f) : 1.0);
}

void MorvikVimeoUploadSequence::getUploadFetcher(const ServiceAnswer& answer)
{
    if (failed(answer))
        return;
    platform::log(QStringLiteral("completed upload, now the rest state %1, %2")
                      .arg(answer.statusCode)
                      .arg(QString::fromLatin1(answer.body)));
    // The movie's bytes have gone, but the ticket must still be closed; this answer also supplies
    // the video id.
    startCall(MorvikVimeoService::restCall(m_base, QStringLiteral("vimeo.videos.upload.complete"),
                                           {{QStringLiteral("ticket_id"), m_ticketId},
                                            {QStringLiteral("filename"), QStringLiteral("movie.mov")}}),
              &MorvikVimeoUploadSequence::getPostFetcher);
}

void MorvikVimeoUploadSequence::getPostFetcher(const ServiceAnswer& answer)
{
    if (failed(answer))
        return;
    platform::log(QStringLiteral("Setting video metadata"));
    m_videoId = MorvikVimeoService::answerText(answer.body, QStringLiteral("ticket.video_id"));
    // Both metadata calls address the video by this id, so without it the chain stops here,
    // although the movie has already been sent.
    if (m_videoId.isEmpty()) {
        fail(std::nullopt);
        return;
    }
    const QUrl title = MorvikVimeoService::restCall(m_base, QStringLiteral("vimeo.videos.setTitle"),
                                                    {{QStringLiteral("video_id"), m_videoId},
                                                     {QStringLiteral("title"), m_clip.title}});
    platform::log(title.toString(QUrl::FullyEncoded));
    startCall(title, &MorvikVimeoUploadSequence::getMetaFetcher);
}

void MorvikVimeoUploadSequence::getMetaFetcher(const ServiceAnswer& answer)
{
    if (failed(answer))
        return;
    // Sent after the title has been accepted, and sent even when the description is empty.
    startCall(MorvikVimeoService::restCall(m_base, QStringLiteral("vimeo.videos.setDescription"),
                                           {{QStringLiteral("video_id"), m_videoId},
                                            {QStringLiteral("description"), m_clip.description}}),
              &MorvikVimeoUploadSequence::getDescFetcher);
}

void MorvikVimeoUploadSequence::getDescFetcher(const ServiceAnswer& answer)
{
    if (failed(answer))
        return;
    platform::log(QStringLiteral("Upload completed, great !"));
    // The last answer has already cleared m_current, so the sequence is idle when the delegate
    // hears of the success.
    m_delegate->showSuccessAlert();
}
