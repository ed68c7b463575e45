// One app per data folder, with the real app in processes of its own: a second launch
// brings the first window forward and writes nothing; a lock left by a killed app does
// not keep the next one out.
#include "support/QtPrinters.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QProcess>

namespace {

// The path of the app's executable, set by the build as a macro.
const QString kApp = QStringLiteral(MORVIK_APP_PATH);

// Gives each test a scratch home and two app processes that share it. Both get the same
// environment, so they meet over the same data folder, lock and runtime folder, apart from those
// of the user running the tests.
class SingleInstanceTest : public ::testing::Test {
protected:
    SingleInstanceTest()
    {
        QDir(home.path()).mkpath(QStringLiteral("runtime"));
        // The runtime folder is for its owner only, as the XDG base directory specification
        // demands.
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    ~SingleInstanceTest() override
    {
        // Both processes are stopped before the members are destroyed, so no app is still writing
        // when the scratch folder goes. For one that was never started or has already ended, this
        // does nothing.
        for (QProcess* app : {&first, &second}) {
            app->kill();
            app->waitForFinished(30000);
        }
    }

    QString runtime() const { return home.filePath(QStringLiteral("runtime")); }
    QString library() const { return home.filePath(QStringLiteral("data/Morvik")); }

    void start(QProcess& app)
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        // Draws without a display, so the windows need no screen.
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("MORVIK_CAMERA"), QStringLiteral("synthetic"));
        app.setProcessEnvironment(env);
        // Waiting for output follows the current read channel; without this, waitForReadyRead
        // would watch standard output and miss the log.
        app.setReadChannel(QProcess::StandardError);  // where the app logs
        app.start(kApp);
        ASSERT_TRUE(app.waitForStarted()) << app.errorString().toStdString();
    }

    // What the app has logged so far, once it holds `line`.
    static QString waitForLog(QProcess& app, const QString& line, QString* output)
    {
        // Text is added to what the caller already holds, so passing the same string again
        // continues the log, and a line seen earlier is found without waiting. The loop also ends
        // when the app stops, so the caller must check that the line is there.
        while (!output->contains(line) && app.state() == QProcess::Running) {
            app.waitForReadyRead(60000);
            *output += QString::fromUtf8(app.readAllStandardError());
        }
        *output += QString::fromUtf8(app.readAllStandardError());
        return *output;
    }

    // Every file under the folder with its contents.
    static QMap<QString, QByteArray> filesUnder(const QString& folder)
    {
        QMap<QString, QByteArray> files;
        // The system and hidden filters bring in sockets and dot files, so that one of those
        // appearing would show up in a comparison.
        QDirIterator it(folder, QDir::Files | QDir::System | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            // A file that cannot be opened is entered as "?", so its name still counts.
            files.insert(QDir(folder).relativeFilePath(path), file.open(QIODevice::ReadOnly) ? file.readAll() : "?");
        }
        return files;
    }

    testing_support::ScratchDir home;
    QProcess first;
    QProcess second;
};

TEST_F(SingleInstanceTest, ASecondLaunchBringsTheFirstWindowForwardAndWritesNothing)
{
    start(first);
    QString firstLog;
    // The first app must be fully up before the snapshot, or its own start-up writes would be
    // taken for the second one's.
    ASSERT_TRUE(waitForLog(first, QStringLiteral("applicationDidBecomeActive"), &firstLog)
                    .contains(QStringLiteral("applicationDidBecomeActive")))
        << firstLog.toStdString();
    const QMap<QString, QByteArray> before = filesUnder(library());
    // With the system filter alone, ordinary files and folders are left out and special files such
    // as sockets remain.
    const QStringList sockets = QDir(runtime()).entryList(QDir::System | QDir::NoDotAndDotDot);
    // Shows that the app really uses this folder; otherwise the comparison below would prove
    // nothing.
    ASSERT_TRUE(before.contains(QStringLiteral("Morvik.lock")));

    start(second);
    // The second launch has to end by itself, and with status 0: finding another instance is not
    // an error.
    ASSERT_TRUE(second.waitForFinished(60000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QString secondLog = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(secondLog.contains(QStringLiteral("Morvik is already running on ") + library() +
                                   QStringLiteral("/: its window is brought forward")))
        << secondLog.toStdString();
    // Continues in firstLog, so the line counts whether it came before or after the second process
    // ended.
    EXPECT_TRUE(waitForLog(first, QStringLiteral("Another launch brought the window forward"), &firstLog)
                    .contains(QStringLiteral("Another launch brought the window forward")))
        << firstLog.toStdString();

    // The first app's own log line is all that changed, and it is the first's.
    QMap<QString, QByteArray> after = filesUnder(library());
    const QByteArray logBefore = before.value(QStringLiteral("morvik.log"));
    // take returns the log and also removes it from the map, and the copy of the earlier snapshot
    // loses its log too. What is left must match in names and contents, while the log may only
    // have grown at its end.
    const QByteArray logAfter = after.take(QStringLiteral("morvik.log"));
    QMap<QString, QByteArray> unchanged = before;
    unchanged.remove(QStringLiteral("morvik.log"));
    EXPECT_EQ(after, unchanged);
    EXPECT_TRUE(logAfter.startsWith(logBefore));
    // The second app reports this on its standard error, and it must not reach the log file in the
    // shared folder.
    EXPECT_FALSE(logAfter.contains("already running"));
    EXPECT_EQ(QDir(runtime()).entryList(QDir::System | QDir::NoDotAndDotDot), sockets);
}

TEST_F(SingleInstanceTest, ALockLeftByAKilledAppDoesNotKeepTheNextOut)
{
    start(first);
    QString firstLog;
    waitForLog(first, QStringLiteral("applicationDidBecomeActive"), &firstLog);
    // On Unix this is SIGKILL, which leaves the app no chance to remove its lock.
    first.kill();
    ASSERT_TRUE(first.waitForFinished(30000));
    // Without a lock file left behind, the second start would meet nothing to get past.
    ASSERT_TRUE(QFile::exists(library() + QStringLiteral("/Morvik.lock")));

    start(second);
    QString secondLog;
    EXPECT_TRUE(waitForLog(second, QStringLiteral("applicationDidBecomeActive"), &secondLog)
                    .contains(QStringLiteral("applicationDidBecomeActive")))
        << secondLog.toStdString();
    // An app turned away would have ended, as the second launch does in the test above.
    EXPECT_EQ(second.state(), QProcess::Running);
}

}  // namespace
