#pragma once

#include <QDBusConnection>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QString>
#include <QStringList>

// logind's sleep half, served on a test's private bus: hands out delay locks (the
// read end of a pipe kept here) and signals PrepareForSleep when the test says so.
class LogindStandIn : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    explicit LogindStandIn(QDBusConnection bus);
    ~LogindStandIn() override;

    // Every Inhibit call as "what/who/why/mode", in order.
    QStringList inhibitCalls;
    // True while some lock handed out is still held open by its taker.
    bool isLockHeld() const;

    void prepareForSleep(bool start);

public slots:
    QDBusUnixFileDescriptor Inhibit(const QString& what, const QString& who, const QString& why, const QString& mode);

signals:
    void PrepareForSleep(bool start);

private:
    QDBusConnection m_bus;
    QList<int> m_ownEnds;  // the read ends; EOF on one means its lock was released
};
