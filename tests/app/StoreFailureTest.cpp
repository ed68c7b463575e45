// The capture start over a store the app cannot use, run as the app runs it in a
// process of its own: the user is told, the store stays byte for byte as it was, and
// no empty project folder is left behind.
#include "DamagedStores.h"
#include "support/QtPrinters.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <functional>

namespace {

struct ProbeRun {
    int exitCode = -1;
    QStringList lines;
    QString log;
};

// The probe with its data folder in `home`; with `readOnly` the folder is mounted
// read-only for it (a mount namespace of its own), or false when the system allows none.
bool runProbe(const testing_support::ScratchDir& home, bool readOnly, ProbeRun* run)
{
    QProcess probe;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    probe.setProcessEnvironment(env);
    const QString program = QCoreApplication::applicationDirPath() + QStringLiteral("/capture_start_probe");
    if (readOnly) {
        QProcess check;
        check.start(QStringLiteral("unshare"), {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                                QStringLiteral("--mount"), QStringLiteral("true")});
        if (!check.waitForFinished(30000) || check.exitStatus() != QProcess::NormalExit || check.exitCode() != 0)
            return false;
        probe.start(QStringLiteral("unshare"),
                    {QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                     QStringLiteral("sh"), QStringLiteral("-c"),
                     QStringLiteral("mount --bind \"$0\" \"$0\" && mount -o remount,bind,ro \"$0\" && exec \"$1\""),
                     home.filePath(QStringLiteral("data/Morvik")), program});
    } else {
        probe.start(program);
    }
    EXPECT_TRUE(probe.waitForFinished(90000));
    EXPECT_EQ(probe.exitStatus(), QProcess::NormalExit);
    run->exitCode = probe.exitCode();
    run->lines = QString::fromUtf8(probe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run->log = QString::fromUtf8(probe.readAllStandardError());
    return true;
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct StoreCase {
    const char* name;
    std::function<void(const QString&)> prepare;
    bool readOnlyFolder;
    bool fatal;  // else the capture fails with "Error on content" and the app goes on
};

TEST(StoreFailureTest, TheUserIsToldAndTheStoreAndTheFoldersStayAsTheyWere)
{
    const StoreCase cases[] = {
        {"random bytes", store_files::writeRandomBytes, false, true},
        {"truncated store", store_files::writeTruncatedStore, false, true},
        {"damaged page met at the capture start", store_files::writeStoreDamagedPastItsSchema, false, true},
        {"read-only data folder", [](const QString& p) { store_files::writeStore(p, 3); }, true, false},
    };
    for (const StoreCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir home;
        const QString library = home.filePath(QStringLiteral("data/Morvik"));
        ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/Projects")));
        const QString store = library + QStringLiteral("/Morvik.sqlite");
        c.prepare(store);
        const QByteArray before = bytesOf(store);
        ASSERT_FALSE(before.isEmpty());

        ProbeRun run;
        if (!runProbe(home, c.readOnlyFolder, &run)) {
            std::printf("skipped: no mount namespace here to stage a read-only folder in\n");
            continue;
        }
        ASSERT_FALSE(run.lines.isEmpty()) << run.log.toStdString();
        const QStringList alert = run.lines.front().split(QLatin1Char('\t'));
        ASSERT_EQ(alert.size(), 3) << run.lines.front().toStdString();
        EXPECT_EQ(alert[0], QStringLiteral("alert"));
        if (c.fatal) {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_EQ(run.lines.size(), 1) << "nothing after the notice: " << run.lines.join(u'|').toStdString();
            EXPECT_TRUE(run.log.contains(QStringLiteral("Unresolved error The store file is damaged or is not a store, ") +
                                         store + QStringLiteral(": ")))
                << run.log.toStdString();
            EXPECT_EQ(alert[1], QStringLiteral("Can't open projects"));
            EXPECT_TRUE(alert[2].startsWith(QStringLiteral("The store file is damaged or is not a store.")))
                << alert[2].toStdString();
            EXPECT_TRUE(alert[2].contains(store)) << alert[2].toStdString();
            EXPECT_TRUE(alert[2].contains(QStringLiteral("left untouched"))) << alert[2].toStdString();
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
            EXPECT_EQ(alert[1], QStringLiteral("Error on content"));
            EXPECT_EQ(run.lines.mid(1), QStringList{QStringLiteral("left")});
            EXPECT_FALSE(run.log.contains(QStringLiteral("Unresolved error"))) << run.log.toStdString();
        }
        EXPECT_TRUE(bytesOf(store) == before) << "the store was changed";
        EXPECT_EQ(QDir(library + QStringLiteral("/Projects")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                  QStringList())
            << "a project folder was left behind";
    }
}

}  // namespace
