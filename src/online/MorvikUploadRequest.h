#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

#include "platform/net/HttpOperation.h"

namespace platform::net {
class HttpClient;
}

// One clip posted to the gallery server as a multipart form: "userId", "title",
// "desc", "tags", "pro" and the movie as "Filedata" (its own file name, read from
// disk as it goes out). Freezable: while the server is out of reach the upload waits
// in the client. Reports on the main thread: the fraction of the body sent, then
// either the server's text (a 2xx answer) or a failure (no connection, time-out,
// any other status). After cancel() nothing more is reported.
class MorvikUploadRequest : public QObject {
    Q_OBJECT
public:
    static constexpr const char* path = "upload/galleryUploadiOS.php";

    struct Clip {
        int userId = 0;
        QString title;
        QString description;
        QString tags;
        QString moviePath;
    };
    using Progress = std::function<void(double fraction)>;
    using Answer = std::function<void(const QString& text)>;
    // `statusCode`: the server's failure status, 0 when no answer came.
    using Failure = std::function<void(const QString& description, int statusCode)>;

    MorvikUploadRequest(platform::net::HttpClient& client, const Clip& clip, QObject* parent = nullptr);
    ~MorvikUploadRequest() override;

    void onProgress(Progress progress) { m_progress = std::move(progress); }
    void onAnswer(Answer answer) { m_answer = std::move(answer); }
    void onFailure(Failure failure) { m_failure = std::move(failure); }

    void start();
    void cancel();
    bool isRunning() const { return !m_operation.isNull(); }

private:
    void answered(const platform::net::HttpAnswer& answer);
    void failed(const QString& description, int statusCode = 0);

    platform::net::HttpClient& m_client;
    Clip m_clip;
    QPointer<platform::net::HttpOperation> m_operation;
    Progress m_progress;
    Answer m_answer;
    Failure m_failure;
};
