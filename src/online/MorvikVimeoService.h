#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include "platform/net/OAuthWebSignIn.h"

namespace platform {
class UserDefaults;
}

// Where Vimeo's sign-in and REST interface live and how their calls and answers look.
// The service's base address is the setting "vimeoserver" (tests point it at loopback),
// else the build's Vimeo host; tokens go only over https or to this machine.
namespace MorvikVimeoService {

inline constexpr const char* settingKey = "vimeoserver";
inline constexpr const char* tokenItem = "VimeoTokenKey";
inline constexpr const char* secretItem = "VimeoSecretKey";
// Names of the consumer's key and secret among the user's configured secrets.
inline constexpr const char* consumerKeyName = "vimeoconsumerkey";
inline constexpr const char* consumerSecretName = "vimeoconsumersecret";

QUrl baseUrl(const platform::UserDefaults& settings);
platform::net::OAuthEndpoints signInEndpoints(const QUrl& base);

// A REST call: "format=json", "method=<method>", then the parameters in order, each
// value percent-encoded from UTF-8 with everything outside RFC 3986's unreserved set
// escaped.
QUrl restCall(const QUrl& base, const QString& method, const QList<std::pair<QString, QString>>& parameters = {});

// A field of a JSON answer by dotted key path; empty when missing or not JSON.
QString answerText(const QByteArray& answer, const QString& keyPath);
// An integer field; 0 when missing, not a whole number or not JSON.
qint64 answerInteger(const QByteArray& answer, const QString& keyPath);

}  // namespace MorvikVimeoService
