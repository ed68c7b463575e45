#pragma once

#include <QObject>
#include <QString>

namespace platform {

// Writes a report with a backtrace into "<data folder>/CrashReports/" when the app
// dies of a fatal signal, and at the next start logs each report left there (the
// reports stay, for the user to send or delete). Nothing is sent anywhere.
class CrashReporter : public QObject {
    Q_OBJECT
public:
    explicit CrashReporter(QObject* parent = nullptr);
    ~CrashReporter() override;  // puts back the signal handlers it replaced

    static CrashReporter& shared();

    // The key is for a reporting service; only whether one was given is logged.
    void start(const QString& key, const QString& dataFolder);
    bool isStarted() const { return m_started; }
    QString reportFolder() const { return m_reportFolder; }

signals:
    void started();

private:
    void logEarlierReports() const;

    QString m_reportFolder;
    bool m_started = false;
};

}  // namespace platform
