/*
 * Reads the shared analytics log back from disk and returns the names of its "event" records in
 * log order, starting a session in the test home first if none is running.
 */
#include "support/AnalyticsEvents.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>

#include "platform/services/Analytics.h"
#include "support/TestDirs.h"

namespace testing_support {

QStringList analyticsEvents()
{
    platform::Analytics& analytics = platform::Analytics::shared();
    if (!analytics.isSessionStarted())
        analytics.startSession(QString(), QDir(testing_support::testHome()).filePath(QStringLiteral("analytics")));
    QFile file(analytics.logFilePath());
    QStringList names;
    if (!file.open(QIODevice::ReadOnly))
        return names;
    // Each line is parsed by itself; an empty one, as after the last newline, gives an empty
    // object and is passed over.
    for (const QByteArray& line : file.readAll().split('\n')) {
        const QJsonObject record = QJsonDocument::fromJson(line).object();
        if (record.value(QStringLiteral("type")).toString() == QStringLiteral("event"))
            names.append(record.value(QStringLiteral("name")).toString());
    }
    return names;
}

}  // namespace testing_support
