/*
 * Uploads a movie in two calls: a form sign-in that yields a token, then a multipart POST that
 * carries it. insertEntry queues the ticket's signIn, which leads on to upload; both calls go
 * through send, which repeats temporary failures after growing pauses. Success and failure alike
 * end in finish, which runs the caller's handler at most once and schedules the ticket's deletion,
 * while cancel ends it without a report. Tickets are children of the service and read its
 * addresses, credentials and developer key as they need them.
 */
#include "platform/net/YouTubeService.h"

#include <QFile>
#include <QFileInfo>
#include <QHttpMultiPart>
#include <QNetworkRequest>

#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/net/FormEncoding.h"
#include "platform/net/NetworkAccess.h"
#include "platform/net/ServiceFetcher.h"

namespace platform::net {

namespace {

constexpr const char* defaultSignIn = "https://www.google.com/accounts/ClientLogin";
constexpr const char* defaultFeeds = "https://uploads.gdata.youtube.com/feeds/api/users";

QUrl addressSetting(const UserDefaults& settings, const char* key, const char* fallback)
{
    // The password or the token goes to these addresses, so an empty setting, or plain http to
    // another machine, gives way to the built-in address.
    const QUrl url(settings.stringForKey(QString::fromLatin1(key)).trimmed());
    return isSafeForCredentials(url) ? url : QUrl(QString::fromLatin1(fallback));
}

// The sign-in answer is "Name=value" lines; the token is the "Auth" one.
QByteArray authToken(const QByteArray& answer)
{
    // For "SID=a\nAuth=abc\r\n" the second line loses its five leading characters and the carriage
    // return, leaving "abc". Without such a line the result is empty, which signIn reports as a
    // failure.
    for (const QByteArray& line : answer.split('\n')) {
        if (line.startsWith("Auth="))
            return line.mid(5).trimmed();
    }
    return {};
}

QString headerSafe(const QString& text)
{
    // A line break would end the header early and turn the rest into another one.
    QString safe = text;
    return safe.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
}

// The failures the service's rules send again: no answer in time, a lost connection, and
// the statuses of a service that is busy or between restarts.
bool isRetried(const ServiceAnswer& answer)
{
    // When there is an error it decides alone and the status is not looked at. Timeouts are sent
    // again, for example, while a status of 500 or 401 is final.
    if (answer.error) {
        const QNetworkReply::NetworkError code = answer.error->code;
        return code == QNetworkReply::TimeoutError || code == QNetworkReply::RemoteHostClosedError ||
               code == QNetworkReply::TemporaryNetworkFailureError;
    }
    return answer.statusCode == 408 || answer.statusCode == 502 || answer.statusCode == 503 || answer.statusCode == 504;
}

QString answerSummary(const ServiceAnswer& answer)
{
    return answer.error ? answer.error->description : QStringLiteral("status %1").arg(answer.statusCode);
}

YouTubeError connectionOrService(const ServiceAnswer& answer, YouTubeError::Kind serviceKind)
{
    // Without a server answer the kind is Connection whatever the caller asked for, and the status
    // is 0.
    if (answer.error)
        return {YouTubeError::Kind::Connection, 0, answer.error->description};
    return {serviceKind, answer.statusCode, QStringLiteral("The service answered with status %1").arg(answer.statusCode)};
}

}  // namespace

YouTubeAddresses YouTubeAddresses::fromSettings(const UserDefaults& settings)
{
    return {addressSetting(settings, signInKey, defaultSignIn), addressSetting(settings, feedsKey, defaultFeeds)};
}

YouTubeService::YouTubeService(const YouTubeAddresses& addresses, QObject* parent)
    : QObject(parent), m_addresses(addresses)
{
}

void YouTubeService::setUserCredentials(const QString& userName, const QString& password)
{
    // Both or neither: one empty value clears the other too. A ticket that has already built its
    // sign-in form keeps the old pair.
    const bool both = !userName.isEmpty() && !password.isEmpty();
    m_userName = both ? userName : QString();
    m_password = both ? password : QString();
}

QUrl YouTubeService::uploadUrlForUser(const QString& userName) const
{
    QUrl url = m_addresses.feeds;
    QString base = url.path(QUrl::FullyEncoded);
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    // Encoded before it joins the path, so a slash in the name becomes %2F and stays within one
    // segment. With the path "/feeds/" and the user "a b" the result is "/feeds/a%20b/uploads";
    // StrictMode keeps the percent signs from being encoded a second time.
    const QString user = QString::fromLatin1(QUrl::toPercentEncoding(userName.isEmpty() ? QStringLiteral("default") : userName));
    url.setPath(base + QLatin1Char('/') + user + QLatin1String("/uploads"), QUrl::StrictMode);
    return url;
}

YouTubeUploadTicket* YouTubeService::insertEntry(const YouTubeUploadEntry& entry, const QUrl& feed, QObject* receiver,
                                                 Finished finished)
{
    auto* ticket = new YouTubeUploadTicket(this, entry, feed, receiver, std::move(finished));
    // Queued so that the caller holds the ticket before its handler can run, and can still cancel
    // it before anything is sent.
    QMetaObject::invokeMethod(ticket, &YouTubeUploadTicket::signIn, Qt::QueuedConnection);
    return ticket;
}

YouTubeUploadTicket::YouTubeUploadTicket(
    YouTubeService* service, YouTubeUploadEntry entry, QUrl feed, QObject* receiver,
    std::function<void(YouTubeUploadTicket*, const std::optional<YouTubeEntry>&, const std::optional<YouTubeError>&)>
        finished)
    : QObject(service),
      m_service(service),
      m_entry(std::move(entry)),
      m_feed(std::move(feed)),
      m_receiver(receiver),
      m_finished(std::move(finished))
{
}

void YouTubeUploadTicket::cancel()
{
    // Emptied first: a signIn() still waiting in the event queue sees this and sends nothing.
    m_finished = {};
    Clock::current().cancel(m_retry);
    m_retry = 0;
    if (m_fetcher)
        m_fetcher->stop();
    deleteLater();
}

void YouTubeUploadTicket::send(MakeFetcher make, Answered answered, int attempt)
{
    // A fetcher serves one request and owns its body, so each attempt needs a new one from make().
    ServiceFetcher* fetcher = make();
    // Null means that make() has already ended the ticket, as uploadFetcher does when the movie
    // cannot be opened.
    if (!fetcher)
        return;
    m_fetcher = fetcher;
    fetcher->start([this, make = std::move(make), answered = std::move(answered), attempt](const ServiceAnswer& answer) {
        // maxAttempts counts the first send too. The failure of the last attempt goes to answered
        // like any other answer.
        if (attempt < maxAttempts && isRetried(answer)) {
            // The pause doubles: attempts 1, 2 and 3 wait for 1, 2 and 4 times firstRetryDelay.
            const double pause = firstRetryDelay * double(1 << (attempt - 1));
            platform::log(QStringLiteral("YouTube call failed (%1); sending it again in %2 s")
                              .arg(answerSummary(answer))
                              .arg(pause));
            // make and answered are copied into the timer's function, because the fetcher and its
            // handler are gone by the time it runs. The id is kept so that cancel() can call off
            // the wait.
            m_retry = Clock::current().schedule(pause, this, [this, make, answered, attempt] {
                m_retry = 0;
                send(make, answered, attempt + 1);
            });
            return;
        }
        answered(answer);
    });
}

void YouTubeUploadTicket::signIn()
{
    // Empty when cancel() came before this queued call.
    if (!m_finished)
        return;
    const QUrl address = m_service->m_addresses.signIn;
    // The feed is checked here as well, before the password is sent, because it will receive the
    // token.
    if (!m_service->hasUserCredentials() || !isSafeForCredentials(address) || !isSafeForCredentials(m_feed)) {
        finish(std::nullopt, YouTubeError{YouTubeError::Kind::SignIn, 0, QStringLiteral("No usable credentials or address")});
        return;
    }
    // Built once and captured by value, so each retry sends the same credentials even if the
    // service's change meanwhile.
    const QByteArray form = formBody({{QStringLiteral("accountType"), QStringLiteral("HOSTED_OR_GOOGLE")},
                                      {QStringLiteral("Email"), m_service->m_userName},
                                      {QStringLiteral("Passwd"), m_service->m_password},
                                      {QStringLiteral("service"), QStringLiteral("youtube")},
                                      {QStringLiteral("source"), QStringLiteral("Morvik")}});
    const auto make = [this, address, form] {
        QNetworkRequest request(address);
        request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
        auto* fetcher = new ServiceFetcher(request, QByteArrayLiteral("POST"), this);
        fetcher->setBody(form);
        return fetcher;
    };
    send(make, [this](const ServiceAnswer& answer) {
        const QByteArray token = answer.failed() ? QByteArray() : authToken(answer.body);
        if (token.isEmpty()) {
            YouTubeError error = connectionOrService(answer, YouTubeError::Kind::SignIn);
            // A successful status without a token is still a sign-in failure, and the description
            // naming the status would mislead, so it is replaced.
            if (!answer.failed())
                error.description = QStringLiteral("The sign-in gave no token");
            finish(std::nullopt, error);
            return;
        }
        upload(token);
    });
}

ServiceFetcher* YouTubeUploadTicket::uploadFetcher(const QByteArray& authToken)
{
    // Opened anew for each attempt, so a retry reads from the first byte and a file that has since
    // disappeared ends the ticket with a File error.
    auto* movie = new QFile(m_entry.filePath);
    if (!movie->open(QIODevice::ReadOnly)) {
        const QString why = movie->errorString();
        // Nothing owns the file yet at this point, so it is deleted by hand.
        delete movie;
        finish(std::nullopt, YouTubeError{YouTubeError::Kind::File, 0, QStringLiteral("Cannot read the movie: %1").arg(why)});
        return nullptr;
    }
    auto* body = new QHttpMultiPart(QHttpMultiPart::RelatedType);
    QHttpPart atom;
    atom.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/atom+xml; charset=UTF-8"));
    atom.setBody(youTubeAtomEntry(m_entry.mediaGroup));
    body->append(atom);
    QHttpPart video;
    video.setHeader(QNetworkRequest::ContentTypeHeader, headerSafe(m_entry.mimeType).toLatin1());
    video.setRawHeader("Content-Transfer-Encoding", "binary");
    // Read from the file as the request goes out; the movie is never held whole.
    video.setBodyDevice(movie);
    // QHttpPart does not own its device. The file belongs to the multipart body and the body to
    // the fetcher, so deleting the fetcher also closes the movie.
    movie->setParent(body);
    body->append(video);

    QNetworkRequest request(m_feed);
    request.setRawHeader("Authorization", "GoogleLogin auth=" + authToken);
    request.setRawHeader("GData-Version", "2");
    request.setRawHeader("X-GData-Key", "key=" + m_service->m_developerKey.toUtf8());
    // Percent-encoded to keep the header in plain ASCII: "é" goes out as %C3%A9.
    request.setRawHeader("Slug", QUrl::toPercentEncoding(m_entry.slug));
    auto* fetcher = new ServiceFetcher(request, QByteArrayLiteral("POST"), this);
    fetcher->setMultipartBody(body);
    // The counts cover the whole multipart body, not the movie alone, and start again with a
    // retry. The service's handler is looked up at each report, so it may be set or replaced
    // during an upload.
    fetcher->onSent([this](qint64 sent, qint64 total) {
        if (m_service->m_progress)
            m_service->m_progress(this, quint64(sent), quint64(total));
    });
    return fetcher;
}

void YouTubeUploadTicket::upload(const QByteArray& authToken)
{
    // Each send reads the movie from its start again.
    send([this, authToken] { return uploadFetcher(authToken); }, [this](const ServiceAnswer& answer) {
        // Reached for failures that are not retried and for the last attempt of those that are.
        if (answer.failed()) {
            finish(std::nullopt, connectionOrService(answer, YouTubeError::Kind::Service));
            return;
        }
        // A successful status is not enough: the body must parse as an Atom entry, or the upload
        // counts as failed with that status in the error.
        const std::optional<YouTubeEntry> entry = parseYouTubeEntry(answer.body);
        if (!entry) {
            finish(std::nullopt, YouTubeError{YouTubeError::Kind::Service, answer.statusCode,
                                              QStringLiteral("The service's answer is not a video entry")});
            return;
        }
        finish(entry, std::nullopt);
    });
}

void YouTubeUploadTicket::finish(const std::optional<YouTubeEntry>& entry, const std::optional<YouTubeError>& error)
{
    // Moved out before the call, so a handler that calls cancel() on its ticket does not destroy
    // itself, and a second finish() finds nothing to run.
    auto finished = std::move(m_finished);
    // A moved-from std::function has no specified content, so it is emptied explicitly.
    m_finished = {};
    if (finished && m_receiver)
        finished(this, entry, error);
    // Deferred, so the ticket passed to the handler stays valid during the call. It also happens
    // when there was no receiver to tell.
    deleteLater();
}

}  // namespace platform::net
