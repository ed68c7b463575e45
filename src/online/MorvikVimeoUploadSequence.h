#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

namespace platform::net {
class OAuthSigner;
class ServiceFetcher;
struct ServiceAnswer;
}  // namespace platform::net

// What the upload sequence asks of the screen it runs under.
class MorvikVimeoUploadSequenceDelegate {
public:
    virtual ~MorvikVimeoUploadSequenceDelegate() = default;
    virtual void clearFeedback() = 0;
    // The progress panel comes up and the idle timer goes off.
    virtual void createUploadProgressDialog() = 0;
    // Sent ÷ expected of the movie, 1 once all of it has gone.
    virtual void showUploadProgress(double fraction) = 0;
    // The panel goes, the idle timer comes back on, "Upload Failed" with the text or
    // the generic one.
    virtual void handleErrorWithText(const std::optional<QString>& text) = 0;
    // The panel goes, the idle timer comes back on, "Upload Complete".
    virtual void showSuccessAlert() = 0;
    // The service refused the signer's token (revoked, expired); the sequence has ended.
    virtual void authorisationRefused() = 0;
    // The service answered with a failure of its own (5xx); the sequence has ended.
    virtual void serviceFailed() = 0;
};

// The chain of signed calls that puts a movie on a Vimeo account: quota, ticket, the
// movie streamed from its file, completion, title and description, one at a time on
// the main thread. Every call is the current request while it runs, so cancel() stops
// whichever is in flight. The movie goes only to an https address (or one on this
// machine); a refused token and a failing service are told apart from other failures.
class MorvikVimeoUploadSequence : public QObject {
    Q_OBJECT
public:
    struct Clip {
        QString moviePath;
        QString title;
        QString description;
    };

    MorvikVimeoUploadSequence(MorvikVimeoUploadSequenceDelegate* delegate, QObject* parent = nullptr);
    ~MorvikVimeoUploadSequence() override;

    void setServiceBase(const QUrl& base) { m_base = base; }

    // Starts the sequence; `signer` must outlive it.
    void getQuotaHandler(platform::net::OAuthSigner* signer, const Clip& clip);
    // Stops the current request; false when none was running.
    bool cancel();
    bool isRunning() const { return !m_current.isNull(); }

    QString ticketId() const { return m_ticketId; }
    QString videoId() const { return m_videoId; }

private:
    using Next = void (MorvikVimeoUploadSequence::*)(const platform::net::ServiceAnswer& answer);
    void startCall(const QUrl& url, Next next);
    void getQuotaFetcher(const platform::net::ServiceAnswer& answer);
    void getTicketFetcher(const platform::net::ServiceAnswer& answer);
    void uploadFetcher(qint64 totalBytesSent, qint64 totalBytesExpectedToSend);
    void getUploadFetcher(const platform::net::ServiceAnswer& answer);
    void getPostFetcher(const platform::net::ServiceAnswer& answer);
    void getMetaFetcher(const platform::net::ServiceAnswer& answer);
    void getDescFetcher(const platform::net::ServiceAnswer& answer);
    bool failed(const platform::net::ServiceAnswer& answer);
    void fail(const std::optional<QString>& text);

    MorvikVimeoUploadSequenceDelegate* m_delegate;
    QPointer<platform::net::OAuthSigner> m_signer;
    QUrl m_base;
    Clip m_clip;
    qint64 m_movieSize = 0;
    QPointer<platform::net::ServiceFetcher> m_current;
    QString m_ticketId;
    QString m_videoId;
};
