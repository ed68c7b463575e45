#pragma once

#include <QByteArray>
#include <QObject>
#include <QUrl>
#include <functional>
#include <optional>

namespace platform::net {

class UrlConnection;

// Fetches the body at an http or https address with a GET (60 s without progress is a
// failure). `done` gets the body of a 2xx answer, or nothing (with a log line) for any
// other status, a failure or an address that cannot be fetched; it is not called when
// `receiver` has gone first or the returned connection was cancelled. Main thread.
using FetchDone = std::function<void(const std::optional<QByteArray>& body)>;
UrlConnection* fetchData(const QUrl& url, QObject* receiver, FetchDone done);

}  // namespace platform::net
