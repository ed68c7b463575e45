#pragma once

#include <QFile>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform {

// Usage analytics kept as a local log that nothing sends anywhere: one JSON object
// per line in "analytics.jsonl" of the data folder given at the session start.
// Records carry "time" (UTC, ISO 8601) and "type" ("session", "pageView" or
// "event"). The analytics key is never stored; a session record only says whether
// one was given. Safe to call from any thread.
class Analytics : public QObject {
    Q_OBJECT
public:
    explicit Analytics(QObject* parent = nullptr);

    static Analytics& shared();

    void startSession(const QString& key, const QString& dataFolder);
    bool isSessionStarted() const;
    QString logFilePath() const;

    void logPageView(const QString& screenName);
    void logEvent(const QString& name, const QVariantMap& params = {});

signals:
    void sessionStarted();

private:
    void append(QJsonObject record);

    mutable QMutex m_mutex;
    QFile m_file;
    bool m_reportedDrop = false;
};

}  // namespace platform
