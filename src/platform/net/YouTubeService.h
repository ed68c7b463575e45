#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <functional>
#include <optional>

#include "platform/dispatch/Clock.h"
#include "platform/net/ServiceFetcher.h"
#include "platform/net/YouTubeEntry.h"
#include "platform/net/YouTubeMediaGroup.h"

namespace platform {
class UserDefaults;
}

namespace platform::net {

class YouTubeService;

// Where the YouTube data interface lives: the account sign-in address and the base of
// the users' feeds. Both are settings ("youtubesignin", "youtubefeeds") so tests point
// them at loopback; an empty or unusable setting keeps the service's own address.
struct YouTubeAddresses {
    static constexpr const char* signInKey = "youtubesignin";
    static constexpr const char* feedsKey = "youtubefeeds";

    QUrl signIn;
    QUrl feeds;

    static YouTubeAddresses fromSettings(const UserDefaults& settings);
};

// A new video entry: its media group and the movie, streamed from the file.
struct YouTubeUploadEntry {
    YouTubeMediaGroup mediaGroup;
    QString filePath;
    QString mimeType;
    QString slug;
};

struct YouTubeError {
    enum class Kind { SignIn, File, Service, Connection };
    Kind kind = Kind::Service;
    int statusCode = 0;
    QString description;  // never holds a credential
};

// One running upload: the account sign-in, then the entry with the movie. A call that
// fails the way the service's rules retry (no answer in time, the connection lost, a
// status of 408, 502, 503 or 504) is sent again after a growing pause, up to
// `maxAttempts` sends in all. Cancel stops it, pauses included; no handler runs
// afterwards. Deletes itself when done; keep it in a QPointer.
class YouTubeUploadTicket : public QObject {
    Q_OBJECT
public:
    static constexpr int maxAttempts = 3;
    // Before the first retry; doubled before each further one.
    static constexpr double firstRetryDelay = 1.0;

    void cancel();

private:
    using Answered = std::function<void(const ServiceAnswer& answer)>;
    using MakeFetcher = std::function<ServiceFetcher*()>;

    friend class YouTubeService;
    YouTubeUploadTicket(YouTubeService* service, YouTubeUploadEntry entry, QUrl feed, QObject* receiver,
                        std::function<void(YouTubeUploadTicket*, const std::optional<YouTubeEntry>&,
                                           const std::optional<YouTubeError>&)> finished);
    void signIn();
    void upload(const QByteArray& authToken);
    // The movie's call; none, the upload ended as failed, when the movie cannot be read.
    ServiceFetcher* uploadFetcher(const QByteArray& authToken);
    // Sends the call `make` builds, again while it fails in a retried way.
    void send(MakeFetcher make, Answered answered, int attempt = 1);
    void finish(const std::optional<YouTubeEntry>& entry, const std::optional<YouTubeError>& error);

    YouTubeService* m_service;
    YouTubeUploadEntry m_entry;
    QUrl m_feed;
    QPointer<QObject> m_receiver;
    std::function<void(YouTubeUploadTicket*, const std::optional<YouTubeEntry>&, const std::optional<YouTubeError>&)>
        m_finished;
    QPointer<ServiceFetcher> m_fetcher;
    TimerId m_retry = 0;
};

// A client of YouTube's data interface. The account credentials and the developer key
// live only in this object and go out only to the service's own addresses, over https
// (plain http only to a loopback address). Handlers run on the main thread.
class YouTubeService : public QObject {
    Q_OBJECT
public:
    using Progress = std::function<void(YouTubeUploadTicket* ticket, quint64 delivered, quint64 total)>;
    using Finished = std::function<void(YouTubeUploadTicket* ticket, const std::optional<YouTubeEntry>& entry,
                                        const std::optional<YouTubeError>& error)>;

    explicit YouTubeService(const YouTubeAddresses& addresses, QObject* parent = nullptr);

    const YouTubeAddresses& addresses() const { return m_addresses; }
    void setAddresses(const YouTubeAddresses& addresses) { m_addresses = addresses; }

    // Empty texts stand for no credentials.
    void setUserCredentials(const QString& userName, const QString& password);
    bool hasUserCredentials() const { return !m_userName.isEmpty() && !m_password.isEmpty(); }
    void setDeveloperKey(const QString& key) { m_developerKey = key; }

    // The address new videos of `userName` are posted to.
    QUrl uploadUrlForUser(const QString& userName) const;

    void setUploadProgressHandler(Progress progress) { m_progress = std::move(progress); }

    // Starts the upload; `finished` gets the new entry or the error, unless the ticket is
    // cancelled or `receiver` has gone.
    YouTubeUploadTicket* insertEntry(const YouTubeUploadEntry& entry, const QUrl& feed, QObject* receiver,
                                     Finished finished);

private:
    friend class YouTubeUploadTicket;

    YouTubeAddresses m_addresses;
    QString m_userName;
    QString m_password;
    QString m_developerKey;
    Progress m_progress;
};

}  // namespace platform::net
