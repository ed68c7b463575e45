/*
 * Turns the capture's callbacks into measurements: both lists grow in callback order, and the same
 * ended callback fires whether the capture finishes or never gets its project.
 */
#include "CaptureWatcher.h"


#include "BenchSupport.h"
#include "platform/dispatch/Clock.h"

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
        m_peakResidentKb.append(bench_support::peakResidentKb());
}

void CaptureWatcher::didFinishedCapturing(ProjectRecord*)
{
    // Set before the callback, so whoever it wakes can tell a completed capture from one that
    // never began.
    m_finished = true;
    m_ended();
}
