/*
 * Collects a connection's body in memory and hands it to a callback. fetchData starts the
 * connection with a Collector as its delegate; the Collector appends the data as it comes, and its
 * finish or failure handler reports the body or nothing. When no connection can be started,
 * fetchData queues the empty answer itself and returns null.
 */
#include "platform/net/DataFetch.h"

#include <QPointer>

#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/net/UrlConnection.h"

namespace platform::net {

namespace {

class Collector : public UrlConnectionDelegate {
public:
    Collector(QObject* receiver, FetchDone done) : m_receiver(receiver), m_done(std::move(done)) {}

    // A further response starts the body afresh, so data from an earlier one is not mixed in.
    void didReceiveResponse(UrlConnection&) override { m_body.clear(); }
    void didReceiveData(UrlConnection&, const QByteArray& data) override { m_body += data; }
    void didFailWithError(UrlConnection& connection, const NetworkError& error) override
    {
        platform::log(QStringLiteral("Could not fetch %1: %2").arg(connection.request().url.toString(), error.description));
        report(std::nullopt);
    }
    void didFinishLoading(UrlConnection& connection) override
    {
        const int status = connection.statusCode();
        // An answer such as 404 also finishes loading without an error, so the status is tested
        // here. A 2xx answer without content reports an empty body, which differs from
        // std::nullopt.
        if (status >= 200 && status < 300) {
            report(m_body);
            return;
        }
        platform::log(QStringLiteral("Could not fetch %1: HTTP status %2").arg(connection.request().url.toString()).arg(status));
        report(std::nullopt);
    }

private:
    void report(const std::optional<QByteArray>& body)
    {
        // A null receiver silences the callback just as a destroyed one does.
        if (m_receiver && m_done)
            m_done(body);
    }

    QPointer<QObject> m_receiver;
    FetchDone m_done;
    QByteArray m_body;
};

}  // namespace

UrlConnection* fetchData(const QUrl& url, QObject* receiver, FetchDone done)
{
    UrlRequest request;
    request.url = url;
    // The callback is copied and not moved, because the branch below needs it when no connection
    // starts.
    UrlConnection* connection = UrlConnection::start(request, std::make_shared<Collector>(receiver, done));
    if (!connection) {
        platform::log(QStringLiteral("Could not fetch %1: not an http or https address").arg(url.toString()));
        QPointer<QObject> guard(receiver);
        // Handed to mainAsync instead of called here, with a guard because the receiver may be
        // gone by the time it runs.
        dispatch::mainAsync([guard, done] {
            if (guard && done)
                done(std::nullopt);
        });
    }
    return connection;
}

}  // namespace platform::net
