/*
 * Polls the memory report with a repeating timer and turns the readings into warnings through the
 * m_low latch. A reading under the threshold sets the latch and warns; later ones stay silent
 * until memory climbs past a higher mark, which clears it. postWarning signals directly and leaves
 * the latch as it is.
 */
#include "platform/device/MemoryMonitor.h"

#include "platform/core/Log.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/Timer.h"

#include <QCoreApplication>
#include <QPointer>
#include <algorithm>

namespace platform {
namespace {

constexpr qint64 absoluteThresholdKiB = 200 * 1024;

// Back above the threshold by a quarter before another fall counts as new.
qint64 rearmKiB(qint64 thresholdKiB)
{
    // With a threshold of 200 MiB the mark is 250 MiB.
    return thresholdKiB + thresholdKiB / 4;
}

}  // namespace

MemoryMonitor::MemoryMonitor(const QString& memInfoPath, QObject* parent) : QObject(parent), m_path(memInfoPath) {}

MemoryMonitor& MemoryMonitor::shared()
{
    // Owned by the application object, so its timer goes before the clock does.
    static MemoryMonitor* instance =
        new MemoryMonitor(QString::fromLatin1(defaultMemInfoPath), QCoreApplication::instance());
    return *instance;
}

void MemoryMonitor::start(double interval)
{
    // Starting again replaces the timer, so the new interval applies and two never run together.
    stop();
    m_poll = new Timer(interval, true, [this] { poll(); }, this);
    m_poll->start();
}

void MemoryMonitor::stop()
{
    delete m_poll;
    m_poll = nullptr;
}

qint64 MemoryMonitor::thresholdKiB(qint64 totalKiB)
{
    // In KiB: 2 GiB of memory gives 2097152 / 20 = 104857, while 16 GiB would give 838860 and is
    // capped at 204800.
    return std::min(totalKiB / 20, absoluteThresholdKiB);
}

void MemoryMonitor::evaluate(const MemInfo& reading)
{
    const qint64 threshold = thresholdKiB(reading.totalKiB);
    if (m_low) {
        if (reading.availableKiB > rearmKiB(threshold))
            m_low = false;
        return;
    }
    if (reading.availableKiB >= threshold)
        return;
    // Set before the signal, so a listener that triggers another evaluation does not get a second
    // warning.
    m_low = true;
    log(QStringLiteral("Memory low: %1 MiB available of %2 MiB")
            .arg(reading.availableKiB / 1024)
            .arg(reading.totalKiB / 1024));
    emit memoryWarning();
}

void MemoryMonitor::postWarning()
{
    if (dispatch::isMainThread()) {
        emit memoryWarning();
        return;
    }
    // The monitor may be destroyed before the main thread gets to this, so the block holds a
    // guarded pointer.
    dispatch::mainAsync([monitor = QPointer<MemoryMonitor>(this)] {
        if (monitor)
            emit monitor->memoryWarning();
    });
}

void MemoryMonitor::poll()
{
    const std::optional<MemInfo> reading = readMemInfo(m_path);
    if (reading) {
        evaluate(*reading);
        return;
    }
    if (!m_reportedUnreadable) {
        // Only the log line is limited to once; polling goes on, and a later readable report is
        // evaluated as usual.
        m_reportedUnreadable = true;
        log(QStringLiteral("Memory monitor: %1 gives no MemTotal and MemAvailable; no low-memory warnings")
                .arg(m_path));
    }
}

}  // namespace platform
