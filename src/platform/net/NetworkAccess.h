#pragma once

#include <QtGlobal>

#include "platform/net/NetworkError.h"

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QObject;
class QUrl;

namespace platform::net {

// What every request of the app is held to, whoever sends it: it fails after a time of
// silence (no response, no data, no body going out), after an overall deadline that
// grows with the size of its body, and as soon as its answer grows past a size far
// above any real one (so an endless answer is never held whole). Timed by
// Clock::current().
struct TransferLimits {
    static constexpr double defaultSilence = 60.0;
    // The deadline of a request with a small body; a body adds its size at the lowest
    // transfer rate still worth waiting for.
    static constexpr double baseDeadline = 180.0;
    static constexpr double minimumUploadRate = 32.0 * 1024.0;  // bytes per second
    // A gallery list of 5,000 clips is about 1 MB.
    static constexpr qint64 maxAnswerBytes = 8 * 1024 * 1024;

    static double deadlineFor(qint64 bodyBytes);
};

// The time of silence after which `request` fails; the default one unless set.
void setSilenceTimeout(QNetworkRequest& request, double seconds);

// A manager whose every request is held to the transfer limits and follows redirects
// only within its own origin (scheme, host and port), so no credential, token or
// upload is ever sent on to another server. Owned by `parent`.
QNetworkAccessManager* newNetworkAccessManager(QObject* parent);

// The main thread's manager of that kind; it lives as long as the application.
QNetworkAccessManager& networkAccessManager();

// Only the web's two schemes are sent anywhere.
bool isWebAddress(const QUrl& url);

// A reply that ended with a response of the server, whatever its status; false for a
// connection that failed before or while the answer came.
bool hasServerAnswer(const QNetworkReply& reply);

// An answer past TransferLimits::maxAnswerBytes. A reply's own unread buffer is held
// to it; whoever reads the answer as it comes holds its own count to it.
NetworkError answerTooLarge();

// Why a reply failed: the limit it broke, else its own error.
NetworkError replyError(const QNetworkReply& reply);

}  // namespace platform::net
