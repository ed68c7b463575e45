/*
 * Builds Vimeo's addresses and reads fields out of its JSON answers. baseUrl picks the server, and
 * signInEndpoints and restCall hang their paths on it through joined. answerText and answerInteger
 * both walk the answer with answerValue and differ in how they convert what they find. Nothing is
 * kept between calls.
 */
#include "online/MorvikVimeoService.h"

#include <QJsonDocument>
#include <QJsonValue>

#include "BuildSettings.h"
#include "platform/core/Log.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/net/ServiceFetcher.h"

namespace MorvikVimeoService {

namespace {

QUrl joined(const QUrl& base, const QString& path)
{
    QUrl url = base;
    QString root = url.path(QUrl::FullyEncoded);
    // Trailing slashes go because the added path brings its own: a base path of "/proxy/" with
    // "/oauth/authorize" gives "/proxy/oauth/authorize".
    while (root.endsWith(QLatin1Char('/')))
        root.chop(1);
    url.setPath(root + path, QUrl::StrictMode);
    return url;
}

QJsonValue answerValue(const QByteArray& answer, const QString& keyPath)
{
    QJsonValue value = QJsonDocument::fromJson(answer).object();
    // A missing key, or a step into something that isn't an object, yields an empty object for the
    // next step, so a broken path ends as an undefined value without a check at every level.
    for (const QString& key : keyPath.split(QLatin1Char('.')))
        value = value.toObject().value(key);
    return value;
}

}  // namespace

QUrl baseUrl(const platform::UserDefaults& settings)
{
    const QString setting = settings.stringForKey(QString::fromLatin1(settingKey)).trimmed();
    if (!setting.isEmpty()) {
        // A setting that fails the check is logged and passed over, so tokens don't go to it.
        if (const QUrl url(setting); platform::net::isSafeForCredentials(url))
            return url;
        platform::log(QStringLiteral("The Vimeo server setting is not an https address; using the build's"));
    }
    return QUrl(QString::fromLatin1(build::vimeoHost));
}

platform::net::OAuthEndpoints signInEndpoints(const QUrl& base)
{
    QUrl authorize = joined(base, QStringLiteral("/oauth/authorize"));
    authorize.setQuery(QStringLiteral("permission=write"));
    return {joined(base, QStringLiteral("/oauth/request_token")), authorize, joined(base, QStringLiteral("/oauth/access_token"))};
}

QUrl restCall(const QUrl& base, const QString& method, const QList<std::pair<QString, QString>>& parameters)
{
    QByteArray query = "format=json&method=" + QUrl::toPercentEncoding(method);
    // Encoding name and value apart keeps their own separators from splitting the query: the title
    // "A & B" goes out as "A%20%26%20B".
    for (const auto& [name, value] : parameters)
        query += '&' + QUrl::toPercentEncoding(name) + '=' + QUrl::toPercentEncoding(value);
    QUrl url = joined(base, QStringLiteral("/api/rest/v2"));
    url.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return url;
}

QString answerText(const QByteArray& answer, const QString& keyPath)
{
    const QJsonValue value = answerValue(answer, keyPath);
    // Ids may come as JSON numbers. Going through qint64 writes 12345678 in full, where formatting
    // the double by default would give "1.23457e+07".
    if (value.isDouble())
        return QString::number(qint64(value.toDouble()));
    return value.toString();
}

qint64 answerInteger(const QByteArray& answer, const QString& keyPath)
{
    const QJsonValue value = answerValue(answer, keyPath);
    if (value.isDouble())
        return qint64(value.toDouble());
    bool ok = false;
    // Numbers sent as text are accepted too: "5000" gives 5000, while "5 GB" doesn't parse and
    // gives 0.
    const qint64 number = value.toString().trimmed().toLongLong(&ok);
    return ok ? number : 0;
}

}  // namespace MorvikVimeoService
