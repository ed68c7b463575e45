/*
 * Appends usage records as JSON lines to a local file that stays open once a session has started.
 * The page view and event calls only build a record; append() stamps it with the time and writes
 * it, or drops it while no file is open. One mutex guards the file and the drop flag, and an open
 * m_file is itself the mark of a running session.
 */
#include "platform/services/Analytics.h"

#include "platform/core/Log.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QJsonDocument>
#include <QMutexLocker>

namespace platform {

Analytics::Analytics(QObject* parent) : QObject(parent) {}

Analytics& Analytics::shared()
{
    static Analytics* instance = new Analytics(QCoreApplication::instance());
    return *instance;
}

void Analytics::startSession(const QString& key, const QString& dataFolder)
{
    {
        // The inner block releases the lock before append() below, which takes the same
        // non-recursive mutex and would otherwise deadlock. Slots of sessionStarted can query this
        // object for the same reason.
        QMutexLocker lock(&m_mutex);
        if (m_file.isOpen()) {
            log(QStringLiteral("Analytics session already started"));
            return;
        }
        const QString path = QDir(dataFolder).filePath(QStringLiteral("analytics.jsonl"));
        m_file.setFileName(path);
        if (!QDir().mkpath(dataFolder) || !m_file.open(QIODevice::WriteOnly | QIODevice::Append)) {
            log(QStringLiteral("Analytics log not writable: %1; no session started").arg(path));
            // Keeps logFilePath() empty after a failed start; the file is still closed, so a later
            // call can try again.
            m_file.setFileName(QString());
            return;
        }
    }
    append({{QStringLiteral("type"), QStringLiteral("session")}, {QStringLiteral("keyGiven"), !key.isEmpty()}});
    log(QStringLiteral("Analytics session started"));
    emit sessionStarted();
}

bool Analytics::isSessionStarted() const
{
    QMutexLocker lock(&m_mutex);
    return m_file.isOpen();
}

QString Analytics::logFilePath() const
{
    QMutexLocker lock(&m_mutex);
    return m_file.fileName();
}

void Analytics::logPageView(const QString& screenName)
{
    append({{QStringLiteral("type"), QStringLiteral("pageView")}, {QStringLiteral("screen"), screenName}});
}

void Analytics::logEvent(const QString& name, const QVariantMap& params)
{
    QJsonObject record{{QStringLiteral("type"), QStringLiteral("event")}, {QStringLiteral("name"), name}};
    // Params sit in an object of their own, so a param called "type" or "time" cannot overwrite
    // the record's own fields.
    if (!params.isEmpty())
        record.insert(QStringLiteral("params"), QJsonObject::fromVariantMap(params));
    append(std::move(record));
}

void Analytics::append(QJsonObject record)
{
    QMutexLocker lock(&m_mutex);
    if (!m_file.isOpen()) {
        if (!m_reportedDrop) {
            m_reportedDrop = true;
            log(QStringLiteral("Analytics session not started; dropping usage records until it is"));
        }
        return;
    }
    record.insert(QStringLiteral("time"), QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs));
    const QByteArray line = QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
    // The flush hands each line to the system at once, so a later crash of the process does not
    // lose it.
    if (m_file.write(line) != line.size() || !m_file.flush())
        log(QStringLiteral("Analytics log write failed: %1").arg(m_file.errorString()));
}

}  // namespace platform
