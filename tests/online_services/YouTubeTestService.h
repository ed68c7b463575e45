#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include "ServiceTestServer.h"

namespace testing_support {

// What the YouTube test service read from one upload.
struct ReceivedVideo {
    QString title, description, category, categoryScheme, keywords;
    bool isPrivate = false;
    QByteArray atomType, movieType, movie, slug, developerKey;
};

// YouTube's sign-in and uploads feed on a ServiceTestServer: one account, a token for
// it, and new entries answered as the service does (201 with the Atom entry).
class YouTubeTestService {
public:
    static constexpr const char* signInPath = "/accounts/ClientLogin";
    static constexpr const char* token = "test-auth-token";

    YouTubeTestService(ServiceTestServer& server, QString userName, QString password, QString developerKey);

    QUrl signInUrl() const { return m_server.url(QString::fromLatin1(signInPath)); }
    QUrl feedsUrl() const { return m_server.url(QStringLiteral("/feeds/api/users")); }
    QByteArray uploadPath() const { return "/feeds/api/users/" + m_userName.toUtf8() + "/uploads"; }

    void holdUploads(bool hold) { m_holdUploads = hold; }
    // The next `count` uploads are answered with `status` and nothing more.
    void failUploads(int count, int status)
    {
        m_failuresLeft = count;
        m_failureStatus = status;
    }
    // Reads the entry's Atom part with Qt's own XML reader, apart from the client's.
    static ReceivedVideo readUpload(const ServiceRequest& request);

private:
    ServiceReply signIn(const ServiceRequest& request) const;
    ServiceReply upload(const ServiceRequest& request) const;

    ServiceTestServer& m_server;
    QString m_userName, m_password, m_developerKey;
    bool m_holdUploads = false;
    mutable int m_failuresLeft = 0;
    int m_failureStatus = 503;
};

}  // namespace testing_support
