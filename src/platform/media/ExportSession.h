#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

namespace platform {

// The common part of the media exports: a status that moves from Unknown through
// Exporting to one of the three ends, the error text of a failure, cancellation, and
// the run on a thread of the export's own. The result is written under a temporary
// name beside the output and moved into place only when complete, so a failed or
// cancelled export leaves nothing at the output path.
class ExportSession {
public:
    enum class Status { Unknown = 0, Waiting = 1, Exporting = 2, Completed = 3, Failed = 4, Cancelled = 5 };

    virtual ~ExportSession() = default;

    void setOutputURL(const QString& path) { m_outputPath = path; }
    QString outputURL() const { return m_outputPath; }

    // Runs the export on a new thread; `completion` then runs on that thread. The
    // session must live until then.
    void exportAsynchronously(std::function<void()> completion);
    // Runs it on the calling thread.
    void exportSynchronously();
    void cancelExport() { m_cancelled.store(true); }

    Status status() const { return m_status.load(); }
    QString errorText() const;
    // The system error number behind a failure (ENOSPC for a full disk), when the
    // failure came from the system; else 0.
    int errorNumber() const;

    // The name the result is written under until it is complete.
    static QString temporaryPathFor(const QString& outputPath);
    // Whether a file name is such a name (of any output).
    static bool isTemporaryFileName(const QString& fileName);

protected:
    // Writes the result to `path`; returns false after fail() or when cancelled.
    virtual bool write(const QString& path) = 0;
    // `code`: the FFmpeg status of the failure, when there is one.
    bool fail(const QString& error, int code = 0);
    bool isCancelled() const { return m_cancelled.load(); }

private:
    QString m_outputPath;
    std::atomic<Status> m_status{Status::Unknown};
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_errorMutex;
    QString m_errorText;
    int m_errorCode = 0;
};

}  // namespace platform
