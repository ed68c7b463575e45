#pragma once

class QNetworkAccessManager;
class QNetworkReply;
class QUrl;

namespace platform::net {

// The main thread's network access manager; it lives as long as the application.
QNetworkAccessManager& networkAccessManager();

// Only the web's two schemes are sent anywhere.
bool isWebAddress(const QUrl& url);

// A reply that ended with a response of the server, whatever its status; false for a
// connection that failed before or while the answer came.
bool hasServerAnswer(const QNetworkReply& reply);

}  // namespace platform::net
