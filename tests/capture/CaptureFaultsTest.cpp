// Faults a capture must survive without losing a stored frame or leaving a gap in the
// numbers: stills that cannot be written or have no picture, a project that cannot be
// made, a full disk, and a process killed mid-capture.
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "CaptureFixture.h"
#include "SqliteProbe.h"
#include "app/AppFolders.h"
#include "app/ProjectStore.h"
#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "platform/core/WriteCause.h"
#include "support/QtPrinters.h"
#include "support/SmallDisk.h"
#include "support/TestDirs.h"

namespace {

using capture_testing::CaptureFixture;

const QString kChild = QStringLiteral(CAPTURE_CHILD_PATH);

QStringList numbered(int count)
{
    QStringList names;
    for (int i = 1; i <= count; ++i)
        names.append(QStringLiteral("Image%1.jpg").arg(i));
    return names;
}

class CaptureFaultsTest : public CaptureFixture {};

TEST_F(CaptureFaultsTest, AStillThatCannotBeWrittenLeavesItsNumberToTheNext)
{
    startCapture();
    const QString blocker = projectFolder() + QStringLiteral("/Image2.jpg");
    ASSERT_TRUE(QDir().mkdir(blocker));  // a folder where the file should go
    steps(2, 1.0);
    EXPECT_EQ(log.count(QStringLiteral("Image not saved: Is a directory")), 2);
    EXPECT_EQ(frameNames(), numbered(1));
    EXPECT_EQ(menu.framesReported, QList<int>{1});

    ASSERT_TRUE(QDir().rmdir(blocker));
    steps(2, 1.0);
    EXPECT_EQ(imageFiles(), numbered(3));
    EXPECT_EQ(frameNames(), numbered(3));
    EXPECT_EQ(menu.framesReported, (QList<int>{1, 2, 3}));
}

TEST_F(CaptureFaultsTest, AStillWithoutPictureIsDroppedAndItsNumberUsedAgain)
{
    startCapture();
    session->stopRunning();
    steps(2, 1.0);
    EXPECT_EQ(log.count(QStringLiteral("Invalid image buffer")), 2);
    EXPECT_EQ(thread->capturedFrames(), 1);

    session->startRunning();
    step(1.0);
    EXPECT_EQ(imageFiles(), numbered(2));
    EXPECT_EQ(frameNames(), numbered(2));
}

TEST_F(CaptureFaultsTest, AProjectThatCannotBeMadeFailsTheCaptureOnce)
{
    // A file where the projects folder should be.
    QFile blocker(AppFolders::applicationLibraryDirectory().toLocalFile() + QStringLiteral("Projects"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    const qsizetype projectsBefore = ProjectRecord::fetchNewestFirst(*ProjectStore::shared().managedObjectContext()).size();

    startCapture();
    ASSERT_TRUE(capture_testing::waitUntil([&] { return thread->isFinished(); }));
    EXPECT_TRUE(log.contains(QStringLiteral("Project directory creation failed")));
    EXPECT_EQ(menu.elapsedMessages, QStringList{QString()});
    EXPECT_EQ(menu.errorAlerts, 1);
    EXPECT_FALSE(thread->isCapturing());
    EXPECT_EQ(ProjectRecord::fetchNewestFirst(*ProjectStore::shared().managedObjectContext()).size(), projectsBefore);

    thread->stopCaptureHandler();
    EXPECT_TRUE(menu.finished.isEmpty()) << "the failure alert ends the screen, not a stop";
    blocker.remove();
}

// Runs the child with the Library in `home`, optionally inside a mount namespace with a
// small disk of its own over the projects folder.
class CaptureChildTest : public ::testing::Test {
protected:
    CaptureChildTest()
    {
        QDir(home.path()).mkpath(QStringLiteral("data/Morvik/Projects"));
        QDir(home.path()).mkpath(QStringLiteral("config"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        child.setProcessEnvironment(environment);
    }
    QString library() const { return home.filePath(QStringLiteral("data/Morvik/")); }

    testing_support::ScratchDir home;
    QProcess child;
};

// A disk that fills up pauses the capture after its last stored frame, with the
// alert that says so; the frames so far stay a whole project, and the capture goes on
// from the next number once the user has made space and resumed.
TEST_F(CaptureChildTest, AFullDiskPausesTheCaptureAndLosesNoNumber)
{
    const struct {
        const char* name;
        QString mounts;
        QStringList mountArguments;
        const char* fillerFolder;
        const char* freeBytes;
        int notSaved;  // "Image not saved" lines: the frame's file met the full disk
    } cases[] = {
        // A few pages left: the frame's file is cut short before the disk says why.
        {"the frames' disk", QStringLiteral("mount -t tmpfs -o size=1m tmpfs \"$1\""),
         {library() + QStringLiteral("Projects")}, "Projects", "12288", 1},
        // The file is written, the store's journal cannot grow: the frame is taken back.
        {"the store's disk",
         QStringLiteral("mkdir -p \"$2\" && mount -t tmpfs -o size=1m tmpfs \"$1\" && mkdir \"$1/Projects\" && "
                        "mount --bind \"$2\" \"$1/Projects\""),
         {library(), home.filePath(QStringLiteral("frames"))}, ".", "0", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QProcess run;
        run.setProcessEnvironment(child.processEnvironment());
        if (!testing_support::startInMountNamespace(run, c.mounts, c.mountArguments, kChild,
                                                    {QStringLiteral("diskfull"), QString::fromLatin1(c.fillerFolder),
                                                     QString::fromLatin1(c.freeBytes)}))
            GTEST_SKIP() << "no mount namespace here to stage a full disk in";
        ASSERT_TRUE(run.waitForFinished(120000));
        const QString output = QString::fromUtf8(run.readAllStandardOutput());
        ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString() << output.toStdString();

        QStringList files, records, notSaved, alerts;
        for (const QString& line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
            if (line.startsWith(QLatin1String("file ")))
                files.append(line.mid(5));
            else if (line.startsWith(QLatin1String("record ")))
                records.append(line.mid(7));
            else if (line.startsWith(QLatin1String("notsaved ")))
                notSaved.append(line.mid(9));
            else if (line.startsWith(QLatin1String("alert ")))
                alerts.append(line.mid(6));
        }
        EXPECT_TRUE(output.contains(QStringLiteral("\npaused\n"))) << output.toStdString();
        EXPECT_EQ(alerts, QStringList{QString::number(int(platform::WriteCause::NoSpace))}) << "told once";
        EXPECT_EQ(notSaved, QStringList(c.notSaved, QStringLiteral("Image not saved: No space left on device")));
        EXPECT_EQ(files, numbered(3)) << "no partial file left behind";
        EXPECT_EQ(records, files);
    }
}

TEST_F(CaptureChildTest, AKilledCaptureLeavesASoundStoreWhoseFramesAreAllWhole)
{
    child.start(kChild, {QStringLiteral("run"), QStringLiteral("20")});
    ASSERT_TRUE(child.waitForStarted());
    QByteArray output;
    while (output.count('\n') < 30 && child.state() == QProcess::Running) {
        child.waitForReadyRead(30000);
        output += child.readAllStandardOutput();
    }
    child.kill();
    ASSERT_TRUE(child.waitForFinished(30000));
    ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardError().toStdString();
    output += child.readAllStandardOutput();
    const int reported = output.left(output.lastIndexOf('\n')).split('\n').last().toInt();
    ASSERT_GE(reported, 30);

    const QString store = library() + QStringLiteral("Morvik.sqlite");
    EXPECT_EQ(store_testing::SqliteProbe(store).text(QStringLiteral("PRAGMA integrity_check")), QStringLiteral("ok"));
    ProjectStoreStack stack(store);
    const QList<ProjectRecord*> projects = ProjectRecord::fetchNewestFirst(*stack.managedObjectContext());
    ASSERT_EQ(projects.size(), 1);
    const QList<FrameRecord*> frames = projects.front()->frames();
    ASSERT_GE(frames.size(), reported);
    for (qsizetype i = 0; i < frames.size(); ++i) {
        ASSERT_EQ(frames[i]->filename(), QStringLiteral("Image%1.jpg").arg(i + 1));
        QFile file(library() + frames[i]->filepath());
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << frames[i]->filepath().toStdString();
        const QByteArray jpeg = file.readAll();
        EXPECT_TRUE(jpeg.endsWith("\xFF\xD9")) << "cut short: " << frames[i]->filepath().toStdString();
        EXPECT_EQ(QImage::fromData(jpeg, "JPG").size(), QSize(640, 480));
    }
}

}  // namespace
