#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

// The system going to sleep and waking, from logind's PrepareForSleep on the system
// bus. While the app holds a sleep delay (a capture or a render runs), a delay
// inhibitor lock makes the system wait until the app has answered goingToSleep and
// every holder has settled (a still in flight written and recorded, say); logind
// waits at most its InhibitDelayMaxSec for that. Without logind every call is a
// logged no-op: nothing ever signals sleep, which is what a desktop without it does.
class SleepWatcher : public QObject {
    Q_OBJECT
public:
    // Not owned by the caller: dropping the last token of a work lets the system sleep
    // without waiting for it.
    class Delay;
    using DelayToken = std::shared_ptr<Delay>;

    explicit SleepWatcher(const QDBusConnection& systemBus, QObject* parent = nullptr);
    ~SleepWatcher() override;

    // The app's watcher: on the system bus, unless one was put in its place (a test
    // serving logind on a bus of its own; nullptr goes back to the system bus).
    static SleepWatcher& shared();
    static void replaceShared(SleepWatcher* watcher);

    // A hold on sleep for as long as the token lives. `settled` (may be empty) says
    // whether that work has finished what it began once it was told to stop.
    DelayToken holdSleep(const QString& why, std::function<bool()> settled = {});

    // Subscribed to logind's signal (a bus was there); the app logs it when not.
    bool isConnected() const { return m_connected; }
    bool isSleeping() const { return m_sleeping; }
    int holdCount() const { return m_holds; }
    // True while logind holds our delay lock.
    bool isHoldingLock() const { return m_lock.has_value(); }

signals:
    // PrepareForSleep(true): stop what must not run through the sleep. The lock is
    // released once the handlers have returned and every holder has settled.
    void goingToSleep();
    // PrepareForSleep(false).
    void wokeUp();

private slots:
    void prepareForSleep(bool start);

private:
    friend class Delay;
    void released();
    void takeLock();
    void onLockReply(const QDBusMessage& reply);
    void releaseWhenSettled();
    bool everyHolderSettled() const;

    QDBusConnection m_bus;
    bool m_connected = false;
    bool m_sleeping = false;
    bool m_lockPending = false;
    int m_holds = 0;
    QString m_why;
    std::optional<QDBusUnixFileDescriptor> m_lock;
    std::vector<std::weak_ptr<Delay>> m_delays;
    QTimer m_settleCheck;
};

class SleepWatcher::Delay {
public:
    Delay(SleepWatcher* watcher, std::function<bool()> settled);
    ~Delay();
    Delay(const Delay&) = delete;
    Delay& operator=(const Delay&) = delete;
    bool isSettled() const { return !m_settled || m_settled(); }

private:
    QPointer<SleepWatcher> m_watcher;
    std::function<bool()> m_settled;
};

}  // namespace platform
