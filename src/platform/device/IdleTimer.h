#pragma once

#include <QDBusConnection>
#include <QObject>
#include <optional>

namespace platform {

// Keeps the display from blanking while the app asks for it. A plain flag, not a
// count: setting it twice holds one inhibition and one clear releases it.
// Backed by org.freedesktop.ScreenSaver on the session bus; where that service is
// missing the flag is still kept, the screen saver stays in charge, and one log
// line says so.
class IdleTimer : public QObject {
    Q_OBJECT
public:
    explicit IdleTimer(const QDBusConnection& sessionBus, QObject* parent = nullptr);
    ~IdleTimer() override;

    // The app's idle timer, on the session bus.
    static IdleTimer& shared();

    void setDisabled(bool disabled);
    bool isDisabled() const { return m_disabled; }
    // True while the screen saver holds an inhibition of ours.
    bool isInhibiting() const { return m_cookie.has_value(); }

private:
    void inhibit();
    void onInhibitReply(const QDBusMessage& reply);
    void uninhibit();
    void reportUnavailable(const QString& why);

    QDBusConnection m_bus;
    bool m_disabled = false;
    bool m_inhibitPending = false;
    std::optional<uint> m_cookie;
    bool m_reportedUnavailable = false;
};

}  // namespace platform
