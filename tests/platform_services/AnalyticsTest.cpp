/*
 * Checks the usage log that Analytics writes as one JSON object per line into analytics.jsonl in
 * the folder given to startSession. Each test logs through the fixture's Analytics and then reads
 * the file back with records, while the session is still open. Records have to reach the file as
 * they are logged, because no test closes the session before reading. Starting the session comes
 * first: what is logged before it is dropped.
 */
#include "platform/core/Log.h"
#include "platform/services/Analytics.h"
#include "support/TestDirs.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <gtest/gtest.h>

namespace {

using platform::Analytics;

class AnalyticsLog : public ::testing::Test {
protected:
    // A file that cannot be opened reads as empty, so a log that was never created gives no
    // records instead of an error.
    QByteArray contents() const
    {
        QFile file(dir.filePath(QStringLiteral("analytics.jsonl")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Parses the log line by line and fails the test on any line that is not valid JSON. Splitting
    // text that ends in a newline leaves one empty piece at the end, which is skipped.
    QList<QJsonObject> records() const
    {
        QList<QJsonObject> parsed;
        const QByteArray text = contents();
        for (const QByteArray& line : text.split('\n')) {
            if (line.isEmpty())
                continue;
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line, &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
            parsed.append(document.object());
        }
        // A last line without its newline would be a record cut short, or one that the next append
        // would run into.
        EXPECT_TRUE(text.isEmpty() || text.endsWith('\n'));
        return parsed;
    }

    // Declared before analytics, so the folder is removed only after the object writing into it is
    // gone.
    testing_support::ScratchDir dir;
    Analytics analytics;
};

TEST_F(AnalyticsLog, RecordsTheSessionPageViewsAndEventsInOrder)
{
    QSignalSpy started(&analytics, &Analytics::sessionStarted);
    analytics.startSession(QStringLiteral("sekrit-analytics-key"), dir.path());
    ASSERT_TRUE(analytics.isSessionStarted());
    EXPECT_EQ(started.size(), 1);

    analytics.logPageView(QStringLiteral("MorvikMainViewController"));
    analytics.logEvent(QStringLiteral("RATE DISMISS NOW"));
    analytics.logPageView(QStringLiteral("MorvikCaptureViewController"));
    analytics.logEvent(QStringLiteral("RENDER COMPLETE"), {{QStringLiteral("frames"), 240}});

    const QList<QJsonObject> lines = records();
    // Has to stop the test on a mismatch, since the loop below uses the same index for the five
    // expected rows.
    ASSERT_EQ(lines.size(), 5);
    // A null value skips the text comparison. The session row needs that because keyGiven is a
    // boolean, which is checked after the loop.
    const struct {
        const char* type;
        const char* field;
        const char* value;
    } expected[] = {
        {"session", "keyGiven", nullptr},
        {"pageView", "screen", "MorvikMainViewController"},
        {"event", "name", "RATE DISMISS NOW"},
        {"pageView", "screen", "MorvikCaptureViewController"},
        {"event", "name", "RENDER COMPLETE"},
    };
    for (int i = 0; i < lines.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(lines[i].value(QStringLiteral("type")).toString(), QLatin1String(expected[i].type));
        if (expected[i].value) {
            EXPECT_EQ(lines[i].value(QLatin1String(expected[i].field)).toString(), QLatin1String(expected[i].value));
        }
        EXPECT_FALSE(lines[i].value(QStringLiteral("time")).toString().isEmpty());
    }
    EXPECT_TRUE(lines[0].value(QStringLiteral("keyGiven")).toBool());
    // An event logged without parameters has no params field at all, not an empty object.
    EXPECT_FALSE(lines[2].contains(QStringLiteral("params")));
    EXPECT_EQ(lines[4].value(QStringLiteral("params")).toObject().value(QStringLiteral("frames")).toInt(), 240);
    // Searches the raw text, so the key would be found in whatever field it was written.
    EXPECT_FALSE(contents().contains("sekrit-analytics-key"));
}

TEST_F(AnalyticsLog, SessionWithoutAKeySaysSo)
{
    analytics.startSession(QString(), dir.path());
    const QList<QJsonObject> lines = records();
    // The session is still recorded; a missing key only turns keyGiven to false.
    ASSERT_EQ(lines.size(), 1);
    EXPECT_FALSE(lines[0].value(QStringLiteral("keyGiven")).toBool());
}

TEST_F(AnalyticsLog, RecordsBeforeTheSessionAreDroppedWithOneLogLine)
{
    platform::LogCapture capture;
    analytics.logPageView(QStringLiteral("MorvikMainViewController"));
    analytics.logEvent(QStringLiteral("RATE DISMISS LATER"));
    EXPECT_FALSE(analytics.isSessionStarted());
    // Two records were dropped but a single line is expected, so the warning is given once and not
    // for each record.
    EXPECT_EQ(capture.lines(),
              QStringList{QStringLiteral("Analytics session not started; dropping usage records until it is")});

    analytics.startSession(QStringLiteral("k"), dir.path());
    analytics.logEvent(QStringLiteral("RENDER COMPLETE"));
    const QList<QJsonObject> lines = records();
    // The session and the event after it. The two earlier records are not kept back and written
    // later.
    ASSERT_EQ(lines.size(), 2);
    EXPECT_EQ(lines[1].value(QStringLiteral("name")).toString(), QStringLiteral("RENDER COMPLETE"));
}

TEST_F(AnalyticsLog, LaterRunsAppendAndASecondStartIsIgnored)
{
    analytics.startSession(QStringLiteral("k"), dir.path());
    analytics.startSession(QStringLiteral("k"), dir.path());
    {
        Analytics nextRun;
        nextRun.startSession(QStringLiteral("k"), dir.path());
        nextRun.logEvent(QStringLiteral("RENDER COMPLETE"));
    }
    const QList<QJsonObject> lines = records();
    // The first run's session, the next run's session and its event make three. A repeated start
    // that wrote a record would make four, and a run that emptied the file would leave two.
    ASSERT_EQ(lines.size(), 3);
    EXPECT_EQ(lines[1].value(QStringLiteral("type")).toString(), QStringLiteral("session"));
}

TEST_F(AnalyticsLog, UnwritableFolderStartsNoSession)
{
    // A plain file stands where the folder should be, so no log can be created beneath it,
    // whatever rights the user running the test has.
    QFile blocker(dir.filePath(QStringLiteral("not-a-folder")));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    platform::LogCapture capture;
    QSignalSpy started(&analytics, &Analytics::sessionStarted);
    analytics.startSession(QStringLiteral("k"), blocker.fileName());
    EXPECT_FALSE(analytics.isSessionStarted());
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(capture.lines().size(), 1);
    // value(0) yields an empty string for an empty list, so a missing line fails the check without
    // ending the run.
    EXPECT_TRUE(capture.lines().value(0).startsWith(QStringLiteral("Analytics log not writable: ")));
}

}  // namespace
