#pragma once

#include <QByteArray>
#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

#include "ServiceTestServer.h"

namespace testing_support {

// Vimeo's OAuth 1.0a sign-in and REST interface on a ServiceTestServer. Every request's
// HMAC-SHA1 signature is checked here, computed apart from the client as RFC 5849 says;
// a request with a wrong one is refused with 401 and counted.
class VimeoTestService {
public:
    static constexpr const char* consumerKey = "0123456789abcdef0123456789abcdef01234567";
    static constexpr const char* consumerSecret = "fedcba9876543210fedcba9876543210fedcba98";
    static constexpr const char* accessToken = "access-token-1";
    static constexpr const char* accessSecret = "access-secret-1";
    static constexpr const char* restPath = "/api/rest/v2";
    static constexpr const char* uploadPath = "/upload";

    explicit VimeoTestService(ServiceTestServer& server);

    void setQuota(const QByteArray& answer) { m_quota = answer; }
    void setTicket(const QByteArray& answer) { m_ticket = answer; }
    void setCompletion(const QByteArray& answer) { m_completion = answer; }
    void setStatus(const QString& method, int status) { m_statuses.insert(method, status); }
    // Requests of these REST methods (or "upload") are read and never answered.
    void hold(const QString& method) { m_held.insert(method); }
    void release(const QString& method) { m_held.remove(method); }

    int badSignatures() const { return m_badSignatures; }
    int signedRequests() const { return m_signed; }
    // The REST methods called, in order ("upload" for the movie).
    QStringList calls() const { return m_calls; }
    // Where the client asked the sign-in to come back to.
    QUrl callback() const { return m_callback; }
    QUrl uploadEndpoint() const { return m_server.url(QString::fromLatin1(uploadPath)); }

    // The OAuth parameters of an Authorization header, decoded.
    static QHash<QString, QString> authorization(const QByteArray& header);

private:
    bool verify(const ServiceRequest& request, const QString& tokenSecret);
    ServiceReply requestToken(const ServiceRequest& request);
    ServiceReply accessTokenReply(const ServiceRequest& request);
    ServiceReply rest(const ServiceRequest& request);
    ServiceReply upload(const ServiceRequest& request);

    ServiceTestServer& m_server;
    QByteArray m_quota = R"({"user":{"upload_space":{"max":"1000000000"}}})";
    QByteArray m_ticket;
    QByteArray m_completion = R"({"ticket":{"video_id":"4242"}})";
    QHash<QString, int> m_statuses;
    QSet<QString> m_held;
    QStringList m_calls;
    QUrl m_callback;
    int m_badSignatures = 0;
    int m_signed = 0;
};

}  // namespace testing_support
