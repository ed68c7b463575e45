// The store from a process of its own: the fatal exit on a file that cannot be
// opened, and no reported save lost when the process is killed.
#include <QFileInfo>
#include <QProcess>
#include <functional>
#include <gtest/gtest.h>

#include "DamagedStores.h"
#include "SqliteProbe.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "support/TestDirs.h"

namespace {

using store_testing::fileBytes;
using store_testing::SqliteProbe;

// The build supplies the path of the child program as a string literal, which QStringLiteral
// requires.
const QString kChild = QStringLiteral(STORE_CHILD_PATH);

void startChild(QProcess& child, const char* mode, const QString& path)
{
    child.start(kChild, {QString::fromLatin1(mode), path});
    ASSERT_TRUE(child.waitForStarted()) << child.errorString().toStdString();
}

// Gives the child up to a minute to end, so a hang becomes a failure and does not block the run
// for good.
void finish(QProcess& child)
{
    ASSERT_TRUE(child.waitForFinished(60000));
}

struct UnopenableStore {
    const char* name;
    std::function<void(const QString&)> prepare;
};

TEST(StoreProcessTest, AStoreThatCannotBeOpenedEndsTheProcessAndStaysAsItWas)
{
    const UnopenableStore cases[] = {
        {"random bytes", store_files::writeRandomBytes},
        {"truncated store", store_files::writeTruncatedStore},
    };
    for (const UnopenableStore& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir dir;
        const QString path = dir.filePath(QStringLiteral("Morvik.sqlite"));
        c.prepare(path);
        // Read before the child starts, to be compared byte for byte once it has ended.
        const QByteArray before = fileBytes(path);

        QProcess child;
        startChild(child, "open", path);
        finish(child);
        // A normal exit with a code other than 0 means that the process ended itself on purpose; a
        // crash or an abort would be reported as CrashExit.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_NE(child.exitCode(), 0);
        const QString output = QString::fromUtf8(child.readAllStandardError());
        // Compared up to the colon after the path; the detail that follows may differ between the
        // two kinds of damage.
        EXPECT_TRUE(output.contains(QStringLiteral("Unresolved error The store file is damaged or is not a store, ") +
                                    path + QStringLiteral(": ")))
            << output.toStdString();
        // The child prints its line after the context is returned, so empty output shows that it
        // never got that far.
        EXPECT_TRUE(child.readAllStandardOutput().isEmpty());
        EXPECT_TRUE(fileBytes(path) == before) << "the file was changed";
    }
}

TEST(StoreProcessTest, AMissingStoreIsCreatedEmpty)
{
    testing_support::ScratchDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvik.sqlite"));
    QProcess child;
    startChild(child, "open", path);
    finish(child);
    EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(child.exitCode(), 0);
    EXPECT_EQ(child.readAllStandardOutput(), QByteArray("opened\n"));
    ASSERT_TRUE(QFileInfo::exists(path));
    // The query needs the Projects table, so an answer of 0 shows that the schema was written as
    // well as the file.
    EXPECT_EQ(SqliteProbe(path).number(QStringLiteral("SELECT COUNT(*) FROM Projects")), 0);
}

TEST(StoreProcessTest, EverySaveReportedBeforeAKillIsKept)
{
    testing_support::ScratchDir dir;
    const QString path = dir.filePath(QStringLiteral("Morvik.sqlite"));
    QProcess child;
    startChild(child, "capture", path);

    // Read the counts until well into the loop, then kill it wherever it is.
    QByteArray output;
    // Counting newlines counts finished lines. The check of the state ends the loop if the child
    // stops by itself, for instance after a failed save.
    while (output.count('\n') < 200 && child.state() == QProcess::Running) {
        child.waitForReadyRead(10000);
        output += child.readAllStandardOutput();
    }
    child.kill();
    finish(child);
    // CrashExit confirms that the kill ended the child; had it returned after a failed save, this
    // would be NormalExit.
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();
    // Counts printed between the last read and the kill are still waiting in the pipe; without
    // them the reported number would be too low.
    output += child.readAllStandardOutput();
    // Cuts at the last newline, which drops a line broken off by the kill: "1\n2\n3" leaves 1 and
    // 2, because the 3 could be the start of a longer number.
    const QList<QByteArray> lines = output.left(output.lastIndexOf('\n')).split('\n');
    const int reported = lines.last().toInt();
    ASSERT_GE(reported, 200);
    // The child counts up from 1, so the last number equals the number of lines unless some output
    // was lost.
    EXPECT_EQ(reported, lines.size());

    EXPECT_EQ(SqliteProbe(path).text(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    ProjectStoreStack stack(path);
    const QList<ProjectRecord*> projects = ProjectRecord::fetchNewestFirst(*stack.managedObjectContext());
    ASSERT_EQ(projects.size(), 1);
    const QList<FrameRecord*> frames = projects.front()->frames();
    // The child prints a count after its save has returned, so with 230 reported the store must
    // hold 230 frames, or 231 if the kill fell between a save and its line.
    ASSERT_GE(frames.size(), reported);
    ASSERT_LE(frames.size(), reported + 1);  // the save under way may have made it
    for (int i = 0; i < frames.size(); ++i)
        ASSERT_EQ(frames[i]->filename(), QStringLiteral("Image%1.jpg").arg(i + 1));
}

}  // namespace
