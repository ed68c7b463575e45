/*
 * Answers the sign-in, REST and upload requests of a client under test, after rebuilding each
 * OAuth signature from the request as it arrived. The token secret handed to verify() follows the
 * stage: empty for the request token, the request secret for the access token, the access secret
 * for REST calls and the movie. rest() and upload() log the call first, then check the signature,
 * then apply a hold, then a forced status, and only then give the normal answer.
 */
#include "VimeoTestService.h"

#include <QMessageAuthenticationCode>
#include <QUrlQuery>
#include <algorithm>

namespace testing_support {

namespace {

// requestToken() hands out this token and secret, and accessTokenReply() demands them back, the
// secret by way of the signature.
constexpr const char* requestTokenValue = "request-token-1";
constexpr const char* requestSecretValue = "request-secret-1";
constexpr const char* verifierValue = "verifier-1";

// Leaves letters, digits and - . _ ~ as they are and writes the rest as uppercase hex, as OAuth
// signing needs: "a b&c" becomes "a%20b%26c".
QByteArray encoded(const QString& text)
{
    return QUrl::toPercentEncoding(text);
}

// Returns a list and not a hash because repeated names must all be signed. "a=1&b" gives (a, 1)
// and (b, empty).
QList<std::pair<QString, QString>> decodedQuery(const QByteArray& query)
{
    QList<std::pair<QString, QString>> items;
    // Splitting an empty array yields one empty item, which would add a nameless parameter to the
    // signature.
    if (query.isEmpty())
        return items;
    for (const QByteArray& pair : query.split('&')) {
        const qsizetype equals = pair.indexOf('=');
        const QByteArray name = equals < 0 ? pair : pair.left(equals);
        const QByteArray value = equals < 0 ? QByteArray() : pair.mid(equals + 1);
        items.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                      QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    return items;
}

ServiceReply refused(int status, const char* why)
{
    return {status, why};
}

}  // namespace

// The handlers capture this, so the service must still exist whenever the server passes them a
// request.
VimeoTestService::VimeoTestService(ServiceTestServer& server) : m_server(server)
{
    // The default ticket names this server's own upload address, so it is built here from the
    // server and not as a fixed string like the other answers.
    m_ticket = R"({"ticket":{"id":"t-77","endpoint":")" + uploadEndpoint().toString().toUtf8() + R"("}})";
    m_server.handle("/oauth/request_token", [this](const ServiceRequest& r) { return requestToken(r); });
    m_server.handle("/oauth/access_token", [this](const ServiceRequest& r) { return accessTokenReply(r); });
    m_server.handle(restPath, [this](const ServiceRequest& r) { return rest(r); });
    m_server.handle(uploadPath, [this](const ServiceRequest& r) { return upload(r); });
}

// A header without the "OAuth " prefix gives an empty hash, which verify() then refuses because
// the method and consumer key are missing.
QHash<QString, QString> VimeoTestService::authorization(const QByteArray& header)
{
    QHash<QString, QString> parameters;
    if (!header.startsWith("OAuth "))
        return parameters;
    for (QByteArray item : header.mid(6).split(',')) {
        item = item.trimmed();
        const qsizetype equals = item.indexOf('=');
        if (equals < 0)
            continue;
        QByteArray value = item.mid(equals + 1);
        if (value.startsWith('"') && value.endsWith('"'))
            value = value.mid(1, value.size() - 2);
        // Decoding comes after the splitting, so an escaped comma or equals sign inside a value is
        // not taken for a separator.
        parameters.insert(QString::fromUtf8(QByteArray::fromPercentEncoding(item.left(equals))),
                          QString::fromUtf8(QByteArray::fromPercentEncoding(value)));
    }
    return parameters;
}

// Signs the method, address and sorted parameters with HMAC-SHA1 and compares the result with the
// client's. Every call counts as a signed request, and a mismatch also counts as a bad signature.
bool VimeoTestService::verify(const ServiceRequest& request, const QString& tokenSecret)
{
    const QHash<QString, QString> oauth = authorization(request.headers.value("authorization"));
    QList<std::pair<QByteArray, QByteArray>> parameters;
    for (auto it = oauth.begin(); it != oauth.end(); ++it) {
        // A signature cannot cover itself, and OAuth leaves realm out of the signed parameters.
        if (it.key() != QLatin1String("oauth_signature") && it.key() != QLatin1String("realm"))
            parameters.append({encoded(it.key()), encoded(it.value())});
    }
    const qsizetype mark = request.target.indexOf('?');
    for (const auto& [name, value] : decodedQuery(mark < 0 ? QByteArray() : request.target.mid(mark + 1)))
        parameters.append({encoded(name), encoded(value)});
    // Only form bodies take part in the signature; a movie's bytes do not. In a form '+' means a
    // space, and it is replaced before decoding so that an escaped %2B remains a plus.
    if (request.headers.value("content-type").startsWith("application/x-www-form-urlencoded")) {
        for (auto [name, value] : decodedQuery(QByteArray(request.body).replace('+', ' ')))
            parameters.append({encoded(name), encoded(value)});
    }
    // The hash gives its entries in no fixed order, while OAuth sorts by encoded name and then by
    // encoded value, which is how pairs compare.
    std::sort(parameters.begin(), parameters.end());
    QByteArray normalized;
    for (const auto& [name, value] : parameters)
        normalized += (normalized.isEmpty() ? "" : "&") + name + '=' + value;
    const QByteArray baseUrl = m_server.baseUrl().toString().toUtf8() + request.path;
    // The parameters are escaped a second time here: a space is %20 in normalized and %2520 in
    // base.
    const QByteArray base = request.method + '&' + encoded(QString::fromUtf8(baseUrl)) + '&' + encoded(QString::fromLatin1(normalized));
    // The '&' stays even when the token secret is empty, as it is for the request token.
    const QByteArray key = encoded(QString::fromLatin1(consumerSecret)) + '&' + encoded(tokenSecret);
    const QByteArray expected = QMessageAuthenticationCode::hash(base, key, QCryptographicHash::Sha1).toBase64();
    const bool good = oauth.value(QStringLiteral("oauth_signature_method")) == QLatin1String("HMAC-SHA1") &&
                      oauth.value(QStringLiteral("oauth_consumer_key")) == QLatin1String(consumerKey) &&
                      oauth.value(QStringLiteral("oauth_signature")).toLatin1() == expected;
    ++m_signed;
    if (!good)
        ++m_badSignatures;
    return good;
}

ServiceReply VimeoTestService::requestToken(const ServiceRequest& request)
{
    if (!verify(request, {}))
        return refused(401, "bad signature");
    // Stored only after the signature has passed, so a refused request leaves the earlier callback
    // in place.
    m_callback = QUrl(authorization(request.headers.value("authorization")).value(QStringLiteral("oauth_callback")));
    return {200, QByteArray("oauth_token=") + requestTokenValue + "&oauth_token_secret=" + requestSecretValue +
                     "&oauth_callback_confirmed=true",
            "application/x-www-form-urlencoded"};
}

ServiceReply VimeoTestService::accessTokenReply(const ServiceRequest& request)
{
    const QHash<QString, QString> oauth = authorization(request.headers.value("authorization"));
    // verify() comes first in the condition, so the request is counted even when its token or
    // verifier is wrong.
    if (!verify(request, QString::fromLatin1(requestSecretValue)) ||
        oauth.value(QStringLiteral("oauth_token")) != QLatin1String(requestTokenValue) ||
        oauth.value(QStringLiteral("oauth_verifier")) != QLatin1String(verifierValue))
        return refused(401, "bad signature or verifier");
    return {200, QByteArray("oauth_token=") + accessToken + "&oauth_token_secret=" + accessSecret,
            "application/x-www-form-urlencoded"};
}

ServiceReply VimeoTestService::rest(const ServiceRequest& request)
{
    const QString method = request.query.queryItemValue(QStringLiteral("method"));
    // Logged before any check, so calls() also shows refused and held requests; tests wait on this
    // to know that a request has arrived.
    m_calls.append(method);
    if (request.method != "GET" || !verify(request, QString::fromLatin1(accessSecret)))
        return refused(401, "bad signature");
    // A hold wins over a forced status for the same method.
    if (m_held.contains(method)) {
        ServiceReply held;
        held.held = true;
        return held;
    }
    if (m_statuses.contains(method))
        return {m_statuses.value(method), "{}"};
    const QByteArray json = "application/json";
    if (method == QLatin1String("vimeo.videos.upload.getQuota"))
        return {200, m_quota, json};
    if (method == QLatin1String("vimeo.videos.upload.getTicket"))
        return {200, m_ticket, json};
    if (method == QLatin1String("vimeo.videos.upload.complete"))
        return {200, m_completion, json};
    // Any other method, such as setting the title or description, gets a bare success.
    return {200, R"({"stat":"ok"})", json};
}

// Follows the same order as rest(), under the name "upload", but accepts only PUT.
ServiceReply VimeoTestService::upload(const ServiceRequest& request)
{
    m_calls.append(QStringLiteral("upload"));
    if (request.method != "PUT" || !verify(request, QString::fromLatin1(accessSecret)))
        return refused(401, "bad signature");
    if (m_held.contains(QStringLiteral("upload"))) {
        ServiceReply held;
        held.held = true;
        return held;
    }
    if (m_statuses.contains(QStringLiteral("upload")))
        return {m_statuses.value(QStringLiteral("upload")), ""};
    return {200, ""};
}

}  // namespace testing_support
