#include "CaptureWatcher.h"

#include <QFile>

#include "platform/dispatch/Clock.h"

namespace {

// VmHWM of /proc/self/status, in kB; 0 when it cannot be read.
qint64 readPeakResidentKb()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

}  // namespace

CaptureWatcher::CaptureWatcher(QList<int> memoryFrames, std::function<void()> ended)
    : m_memoryFrames(std::move(memoryFrames)), m_ended(std::move(ended))
{
}

void CaptureWatcher::showElapsedMessage(const QString& message)
{
    // The empty message says the project could not be made: no capture follows.
    if (message.isEmpty())
        m_ended();
}

void CaptureWatcher::didCapturedFrame(int capturedFrames)
{
    m_storedAt.append(platform::Clock::current().now());
    if (m_memoryFrames.contains(capturedFrames))
        m_peakResidentKb.append(readPeakResidentKb());
}

void CaptureWatcher::didFinishedCapturing(ProjectRecord*)
{
    m_finished = true;
    m_ended();
}
