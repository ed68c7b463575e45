#pragma once

#include <QObject>
#include <QString>

#include "platform/device/MemInfo.h"

namespace platform {

class Timer;

// Watches the system's available memory and warns, on the main thread, when it
// runs low: once each time it falls below the threshold, not at every poll. It
// re-arms only when memory is back above the threshold by a margin, so a reading
// that hovers at the line does not warn again and again.
class MemoryMonitor : public QObject {
    Q_OBJECT
public:
    explicit MemoryMonitor(const QString& memInfoPath, QObject* parent = nullptr);

    // The app's monitor, reading /proc/meminfo.
    static MemoryMonitor& shared();

    // Polls the memory report every `interval` seconds of Clock::current() time.
    void start(double interval = defaultPollInterval);
    void stop();
    bool isRunning() const { return m_poll != nullptr; }

    // Weighs one reading; emits memoryWarning when it is the first low one since
    // memory was last plentiful. Main thread.
    void evaluate(const MemInfo& reading);
    // Warns now, from any thread; listeners hear it on the main thread.
    void postWarning();

    // Low means less available than 5% of all memory or 200 MiB, whichever is less.
    static qint64 thresholdKiB(qint64 totalKiB);

    static constexpr double defaultPollInterval = 5.0;

signals:
    void memoryWarning();

private:
    void poll();

    QString m_path;
    Timer* m_poll = nullptr;
    bool m_low = false;
    bool m_reportedUnreadable = false;
};

}  // namespace platform
