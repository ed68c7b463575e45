#pragma once

#include <QObject>

class QUrl;

namespace platform::net {

// Whether hosts on the network can be reached now. The shared object follows the
// system's network information (QNetworkInformation); where the system has no backend
// for it, the network counts as reachable and one log line says so; loopback hosts are
// always reachable through it. Other objects are set by hand (tests, tools) and apply
// to every host. Main thread.
class Reachability : public QObject {
    Q_OBJECT
public:
    static Reachability& shared();

    explicit Reachability(bool reachable = true, QObject* parent = nullptr);

    bool isReachable() const { return m_reachable; }
    bool isHostReachable(const QUrl& url) const;
    void setReachable(bool reachable);

signals:
    void reachabilityChanged(bool reachable);

private:
    void followSystem();

    bool m_reachable;
    bool m_followsSystem = false;
};

}  // namespace platform::net
