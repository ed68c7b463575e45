/*
 * Makes operations for one host and sends them, or holds them while that host is out of reach.
 * enqueueOperation sends an operation, or freezes it if it is freezable and its host is
 * unreachable. When reachability comes back, sendFrozen checks the frozen ones again and sends
 * those it can.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/Reachability.h"

namespace platform::net {

HttpClient::HttpClient(const QUrl& host, Reachability* reachability, QObject* parent)
    : QObject(parent), m_host(host), m_reachability(reachability ? reachability : &Reachability::shared())
{
    connect(m_reachability, &Reachability::reachabilityChanged, this, [this](bool reachable) {
        if (reachable)
            sendFrozen();
    });
}

HttpClient::~HttpClient() = default;

QUrl HttpClient::urlForPath(const QString& path) const
{
    QUrl url = m_host;
    QString base = url.path();
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    QString tail = path;
    while (tail.startsWith(QLatin1Char('/')))
        tail.remove(0, 1);
    // A host path "/api/" and the path "/upload" are trimmed to "/api" and "upload" and give
    // "/api/upload"; an empty host path gives "/upload".
    url.setPath(base + QLatin1Char('/') + tail);
    return url;
}

HttpOperation* HttpClient::operationWithPath(const QString& path, const FormFields& fields, const QByteArray& method)
{
    return new HttpOperation(this, urlForPath(path), method, fields, {});
}

HttpOperation* HttpClient::multipartOperationWithPath(const QString& path, const FormFields& fields,
                                                      const QList<HttpFilePart>& files)
{
    return new HttpOperation(this, urlForPath(path), QByteArrayLiteral("POST"), fields, files);
}

void HttpClient::enqueueOperation(HttpOperation* operation)
{
    // An operation already sent or frozen is left alone, so enqueuing it twice does not send it
    // twice.
    if (!operation || operation->state() != HttpOperation::State::Ready)
        return;
    if (operation->isFreezable() && !reachability().isHostReachable(operation->url()))
        operation->freeze();
    else
        operation->send();
}

QList<HttpOperation*> HttpClient::frozenOperations() const
{
    QList<HttpOperation*> frozen;
    // The client's direct children serve as the queue, so no separate list has to be kept in step
    // with operations that are deleted.
    for (HttpOperation* operation : findChildren<HttpOperation*>(Qt::FindDirectChildrenOnly)) {
        if (operation->state() == HttpOperation::State::Frozen)
            frozen.append(operation);
    }
    return frozen;
}

void HttpClient::sendFrozen()
{
    // Loops over a list of its own, which send cannot alter by changing states. An operation whose
    // host is still unreachable stays frozen for the next change.
    for (HttpOperation* operation : frozenOperations()) {
        if (reachability().isHostReachable(operation->url()))
            operation->send();
    }
}

Reachability& HttpClient::reachability() const
{
    // The pointer turns null if the given object is destroyed before the client; the shared one
    // then takes over.
    return m_reachability ? *m_reachability : Reachability::shared();
}

}  // namespace platform::net
