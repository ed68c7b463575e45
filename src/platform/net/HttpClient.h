#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include "platform/net/FormEncoding.h"
#include "platform/net/HttpOperation.h"

namespace platform::net {

class Reachability;

// An HTTP client for one host: operations are made with a path on that host and form
// fields (form-encoded into the body, or sent as a multipart form with files streamed
// from disk), then put in the client's queue, which sends them at once (or, for a
// freezable operation whose host cannot be reached, once it can). Every handler runs
// on the main thread; each operation times out after `timeout` seconds without any
// progress, and is held to the other transfer limits (NetworkAccess.h).
class HttpClient : public QObject {
    Q_OBJECT
public:
    static constexpr double defaultTimeout = 30.0;

    // `host`: scheme, host and optional port and base path, for example
    // "https://gallery.example". Reachability: the shared one unless given.
    explicit HttpClient(const QUrl& host, Reachability* reachability = nullptr, QObject* parent = nullptr);
    ~HttpClient() override;

    QUrl host() const { return m_host; }
    double timeout() const { return m_timeout; }
    void setTimeout(double seconds) { m_timeout = seconds; }

    // The host joined with `path` (one "/" between them, whether the path has one or not).
    QUrl urlForPath(const QString& path) const;

    // The client owns the operations it makes.
    HttpOperation* operationWithPath(const QString& path, const FormFields& fields,
                                     const QByteArray& method = QByteArrayLiteral("POST"));
    HttpOperation* multipartOperationWithPath(const QString& path, const FormFields& fields,
                                              const QList<HttpFilePart>& files);
    void enqueueOperation(HttpOperation* operation);

    // Operations held until their host can be reached.
    QList<HttpOperation*> frozenOperations() const;

private:
    friend class HttpOperation;
    void sendFrozen();
    Reachability& reachability() const;

    QUrl m_host;
    QPointer<Reachability> m_reachability;
    double m_timeout = defaultTimeout;
};

}  // namespace platform::net
