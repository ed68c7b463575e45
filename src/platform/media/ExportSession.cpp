/*
 * Runs an export and publishes its outcome. The subclass's write() fills a hidden file beside the
 * output, which is then renamed over it, or removed on failure or cancellation. Status and the
 * cancel flag are atomics, and the error text and code share a mutex, so another thread can poll
 * or cancel while the export works.
 */
#include "platform/media/ExportSession.h"

#include "platform/dispatch/Dispatch.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>

extern "C" {
#include <libavutil/error.h>
}

namespace platform {

namespace {

const QLatin1String kTemporarySuffix(".partial");

}  // namespace

// "/a/movie.mp4" gives "/a/.movie.mp4.partial". Staying in the output's directory keeps both names
// on one file system, which rename needs.
QString ExportSession::temporaryPathFor(const QString& outputPath)
{
    const QFileInfo output(outputPath);
    return output.dir().filePath(QStringLiteral(".%1%2").arg(output.fileName(), kTemporarySuffix));
}

bool ExportSession::isTemporaryFileName(const QString& fileName)
{
    return fileName.size() > 1 + kTemporarySuffix.size() && fileName.startsWith(QLatin1Char('.')) &&
           fileName.endsWith(kTemporarySuffix);
}

void ExportSession::exportAsynchronously(std::function<void()> completion)
{
    m_status.store(Status::Waiting);
    dispatch::detachThread([this, completion = std::move(completion)] {
        exportSynchronously();
        if (completion)
            completion();
    });
}

void ExportSession::exportSynchronously()
{
    m_status.store(Status::Exporting);
    if (m_outputPath.isEmpty()) {
        fail(QStringLiteral("no output file"));
        m_status.store(Status::Failed);
        return;
    }
    const QString temporary = temporaryPathFor(m_outputPath);
    QFile::remove(temporary);
    bool written = !isCancelled() && write(temporary);
    // One reading decides both the file's fate and the final status, so a cancel that arrives
    // later cannot yield Cancelled beside a finished output.
    const bool cancelled = isCancelled();
    // rename(2) replaces the output in one step.
    if (written && !cancelled &&
        std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(m_outputPath).constData()) != 0)
        written = fail(QStringLiteral("cannot move the result to %1").arg(m_outputPath), AVERROR(errno));
    if (!written || cancelled)
        QFile::remove(temporary);
    if (cancelled)
        m_status.store(Status::Cancelled);
    else
        m_status.store(written ? Status::Completed : Status::Failed);
}

QString ExportSession::errorText() const
{
    std::lock_guard lock(m_errorMutex);
    return m_errorText;
}

int ExportSession::errorNumber() const
{
    std::lock_guard lock(m_errorMutex);
    // FFmpeg gives a system error e as AVERROR(e); its own errors are tags far beyond.
    const int number = AVUNERROR(m_errorCode);
    // Where ENOSPC is 28, the stored code is -28 and the result 28; AVERROR_EOF unpacks to a
    // number far above 4096 and gives 0.
    return number > 0 && number < 4096 ? number : 0;
}

bool ExportSession::fail(const QString& error, int code)
{
    std::lock_guard lock(m_errorMutex);
    m_errorText = error;
    m_errorCode = code;
    return false;
}

}  // namespace platform
