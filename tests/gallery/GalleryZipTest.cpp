// The project menu's ZIP export: the two questions, the archive of the project
// folder's plain files read back with minizip and checked by unzip, overwriting,
// cancelling, empty and missing folders, damaged records, leftovers of killed
// exports, the archive's mode, names an archive cannot hold, and a full disk that
// leaves no archive.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "GalleryFixture.h"
#include "ZipReadBack.h"
#include "app/AppFolders.h"
#include "app/store/ProjectRecord.h"
#include "gallery/MorvikGalleryLocalController.h"
#include "gallery/MorvikGalleryLocalMenu.h"
#include "gallery/MorvikGalleryViewController.h"
#include "gallery/MorvikZipExport.h"
#include "platform/device/IdleTimer.h"
#include "support/TestDirs.h"
#include "support/WaitUntil.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

namespace gallery_testing {
namespace {

// Gives empty bytes for a file that cannot be opened, so comparing the result with a non-empty
// text also proves that the file exists.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Creates the parent folder when needed and replaces any earlier content. The file is flushed and
// closed when it goes out of scope, so callers can read it right after the call.
void writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class GalleryZip : public GalleryFixture {
protected:
    // Starts with an empty Documents folder, because the tests compare its complete listing and an
    // archive left there would change the question asked.
    GalleryZip() { QDir(documents()).removeRecursively(); QDir().mkpath(documents()); }

    static QString documents() { return AppFolders::applicationDocumentsDirectory().toLocalFile(); }
    // The archive is named after the project's time stamp and not its title, so two projects with
    // the same stamp would share one archive name.
    QString archiveOf(const ProjectRecord* project) const
    {
        return documents() + QLatin1Char('/') + gallery_samples::folderName(project->timestamp()) + QStringLiteral(".zip");
    }
    // Asks for the export from the project menu of section 0.
    MorvikWidgetAlert* askToZip()
    {
        list()->headerTouchedCallback(header(0));
        settle();
        list()->menuView()->doWhatItDoes(MorvikGalleryLocalMenu::ZipItem);
        settle();
        // The first export and the overwrite question carry the same response code, so this helper
        // serves both. It returns null if there is not exactly the one alert expected, and callers
        // check for that.
        MorvikWidgetAlert* alert = onlyOpenAlert();
        if (alert) {
            EXPECT_EQ(alert->responseCode(), 12);
        }
        return alert;
    }
    // Answers the question and waits for the export's closing alert.
    MorvikWidgetAlert* answerAndWait(MorvikWidgetAlert* question, bool confirm)
    {
        (confirm ? question->firstButton() : question->secondButton())->click();
        // Gives the question time to close. Cancel starts no export, so there is no outcome to
        // wait for and the result is null.
        settle(0.5);
        return confirm ? waitForOutcome(question) : nullptr;
    }
    // The question may still be listed while it closes, so the wait ends only when some other
    // alert is open. Each poll moves the test's time on by 0.05 s. The result is null if no alert
    // is left after settling.
    MorvikWidgetAlert* waitForOutcome(MorvikWidgetAlert* question)
    {
        EXPECT_TRUE(testing_support::waitUntil([&] {
            settle(0.05);
            for (MorvikWidgetAlert* alert : openAlerts()) {
                if (alert != question)
                    return true;
            }
            return false;
        }));
        settle();
        return openAlerts().isEmpty() ? nullptr : openAlerts().back();
    }
    // The archive's path as the alerts name it.
    static QString shown(const QString& path)
    {
        // Replaces the home folder by a tilde: /home/u/Documents/a.zip becomes ~/Documents/a.zip.
        // This holds only for paths below the home folder, as the Documents folder is here.
        return QStringLiteral("~") + QDir::cleanPath(path).mid(QDir::homePath().size());
    }
    QStringList documentsListing() const
    {
        // Hidden files are included because an export's temporary file starts with a dot and would
        // otherwise escape the checks for leftovers.
        return QDir(documents()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    }
};

TEST_F(GalleryZip, TheFirstExportAsksThenPacksTheFramesAndThumbnailUnderBareNames)
{
    ProjectRecord* project = addProject(QStringLiteral("Zip me"), 1, 3, {clip(1, QStringLiteral("Clip.mp4"), 1)});
    const QString folder = gallery_samples::folderOf(project);
    openGallery();

    MorvikWidgetAlert* question = askToZip();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->titleLabel()->text(), QStringLiteral("Zip to Documents?"));
    EXPECT_EQ(question->messageLabel()->text(),
              QStringLiteral("This process can take a while depending on the size of your project"));
    EXPECT_EQ(question->firstButton()->text(), QStringLiteral("  Continue"));
    EXPECT_EQ(question->secondButton()->text(), QStringLiteral("  Cancel"));

    // Clicked without answerAndWait(), which settles and waits for the end; the progress panel has
    // to be caught while the export is still under way.
    question->firstButton()->click();
    auto* busy = gallery->view()->findChild<MorvikWidgetProgress*>();
    ASSERT_TRUE(busy);
    EXPECT_EQ(busy->titleLabel()->text(), QStringLiteral("Project Zip for Documents"));
    EXPECT_EQ(busy->messageLabel()->text(), QStringLiteral("Processing project zip and sending to %1").arg(shown(archiveOf(project))));
    MorvikWidgetAlert* done = waitForOutcome(question);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->titleLabel()->text(), QStringLiteral("Zip processed"));
    EXPECT_EQ(done->messageLabel()->text(), QStringLiteral("Project Zip is now available at %1").arg(shown(archiveOf(project))));
    EXPECT_FALSE(platform::IdleTimer::shared().isDisabled());

    QString error;
    const QList<zip_testing::ReadEntry> entries = zip_testing::readArchive(archiveOf(project), true, &error);
    ASSERT_TRUE(error.isEmpty()) << error.toStdString();
    // Three frames and the thumbnail, in name order and without a folder in front. The rendered
    // clip is not among them.
    const QStringList names{QStringLiteral("Image1.jpg"), QStringLiteral("Image2.jpg"), QStringLiteral("Image3.jpg"),
                            QStringLiteral("thumbnail.jpg")};
    // Stops the test on a different count, because the loop below indexes the entries by the
    // position of the names.
    ASSERT_EQ(entries.size(), names.size());
    for (qsizetype i = 0; i < names.size(); ++i) {
        EXPECT_EQ(entries[i].name, names[i]);
        EXPECT_EQ(entries[i].data, readAll(folder + QLatin1Char('/') + names[i]));
        EXPECT_TRUE(entries[i].deflated);
    }
    // A second reader: the unzip program must accept the archive too, with exit code 0.
    EXPECT_EQ(zip_testing::unzipTest(archiveOf(project)), 0);
    EXPECT_EQ(documentsListing(), QStringList{QFileInfo(archiveOf(project)).fileName()}) << "no temporary file left";

    // The opening log line names the folder as a file URL, while the lines for the files use plain
    // paths.
    EXPECT_TRUE(log.contains(QStringLiteral("Initing deflate %1").arg(QUrl::fromLocalFile(folder).toString())));
    for (const QString& name : names)
        EXPECT_TRUE(log.contains(QStringLiteral("Pushing %1/%2").arg(folder, name))) << name.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Finished deflating")));
}

TEST_F(GalleryZip, AnExistingArchiveIsReplacedOnlyOnOverwrite)
{
    ProjectRecord* project = addProject(QStringLiteral("Again"), 1, 2);
    openGallery();
    // The content is not a ZIP at all. That the file exists is enough to bring up the overwrite
    // question, and the plain text makes any change to it easy to see.
    writeBytes(archiveOf(project), "an earlier archive");

    MorvikWidgetAlert* question = askToZip();
    ASSERT_TRUE(question);
    EXPECT_EQ(question->titleLabel()->text(), QStringLiteral("Zip File Exists"));
    EXPECT_EQ(question->messageLabel()->text(), QStringLiteral("Do you want to overwrite and zip this project again?"));
    EXPECT_EQ(question->firstButton()->text(), QStringLiteral("  Overwrite"));
    answerAndWait(question, false);
    EXPECT_EQ(readAll(archiveOf(project)), QByteArray("an earlier archive")) << "Cancel leaves it as it was";
    EXPECT_TRUE(openAlerts().isEmpty());

    question = askToZip();
    ASSERT_TRUE(question);
    MorvikWidgetAlert* done = answerAndWait(question, true);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->titleLabel()->text(), QStringLiteral("Zip processed"));
    // Two frames and the thumbnail make three entries, so the old text was replaced and not added
    // to.
    EXPECT_EQ(zip_testing::entryCountOf(archiveOf(project)), 3u);
    EXPECT_EQ(zip_testing::unzipTest(archiveOf(project)), 0);
}

TEST_F(GalleryZip, AnEmptyFolderGivesAnEmptyArchiveAndAMissingOneFails)
{
    struct Case {
        const char* name;
        bool removeFolder;
        const char* title;
        bool archiveLeft;
    };
    const Case cases[] = {
        {"empty folder", false, "Zip processed", true},
        {"missing folder", true, "Zip failed", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Leaves the new project as the only one, so that section 0, which askToZip() uses, is the
        // project of this case.
        gallery_samples::removeAllProjects(context());
        Project sample;
        sample.title = QString::fromLatin1(c.name);
        sample.timestamp = moment(1);
        // With no frames and no thumbnail the project's folder exists but has nothing in it, which
        // must still count as a successful export.
        sample.frames = 0;
        sample.thumbnail = false;
        ProjectRecord* project = gallery_samples::addProject(context(), sample);
        if (c.removeFolder)
            QDir(gallery_samples::folderOf(project)).removeRecursively();
        openGallery();
        MorvikWidgetAlert* question = askToZip();
        ASSERT_TRUE(question);
        MorvikWidgetAlert* done = answerAndWait(question, true);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->titleLabel()->text(), QString::fromLatin1(c.title));
        EXPECT_EQ(QFile::exists(archiveOf(project)), c.archiveLeft);
        if (c.archiveLeft) {
            EXPECT_EQ(zip_testing::entryCountOf(archiveOf(project)), 0u);
        }
        EXPECT_EQ(documentsListing().size(), c.archiveLeft ? 1 : 0);
        // Both cases use the same time stamp and so the same archive name. An archive kept from
        // the first would make the second ask about overwriting and spoil its expected empty
        // listing.
        QDir(documents()).removeRecursively();
        QDir().mkpath(documents());
        done->firstButton()->click();
        navigation.popToRootViewControllerAnimated(false);
        settle();
    }
}

TEST_F(GalleryZip, AProjectWhoseFolderCannotBeFoundIsRefusedAndNothingIsWritten)
{
    // Becomes the working directory for the test. A damaged directory value that was resolved
    // against it would lead the export to this file instead of a project.
    testing_support::ScratchDir elsewhere;
    writeBytes(elsewhere.filePath(QStringLiteral("private.txt")), "not for an archive");
    const QString before = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(elsewhere.path()));
    // Values that do not lead to a project folder: one stops at the parent, one climbs out with
    // two dots, and the last has a well-formed stamp under the wrong parent.
    for (const char* directory : {"", "Projects/", "Projects/..", "elsewhere/24122013_101530"}) {
        SCOPED_TRACE(directory);
        gallery_samples::removeAllProjects(context());
        ProjectRecord* project = addProject(QStringLiteral("Damaged"), 1, 2);
        project->setDirectory(QString::fromLatin1(directory));
        // Saved before the gallery opens, so the list works on the damaged value.
        ASSERT_TRUE(context().save());
        openGallery();
        list()->headerTouchedCallback(header(0));
        settle();
        // askToZip() would check for the response code of the question. Here the first alert is
        // already the refusal, with no question before it.
        list()->menuView()->doWhatItDoes(MorvikGalleryLocalMenu::ZipItem);
        settle();
        MorvikWidgetAlert* refusal = onlyOpenAlert();
        ASSERT_TRUE(refusal);
        EXPECT_EQ(refusal->titleLabel()->text(), QStringLiteral("Zip failed"));
        EXPECT_TRUE(refusal->messageLabel()->text().contains(QStringLiteral("names no project folder")))
            << refusal->messageLabel()->text().toStdString();
        EXPECT_TRUE(documentsListing().isEmpty());
        EXPECT_EQ(QDir(elsewhere.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("private.txt")});
        refusal->firstButton()->click();
        navigation.popToRootViewControllerAnimated(false);
        settle();
    }
    // Leaves the scratch folder before it is removed at the end of the scope, since later tests
    // need a working directory that exists.
    QDir::setCurrent(before);
}

TEST_F(GalleryZip, WhatAKilledExportLeftIsRemovedButNotTheUsersLookAlikes)
{
    // The form of an export's temporary file: a dot, a time stamp with an optional number, .zip,
    // and a suffix of six letters or digits.
    const QStringList ours{QStringLiteral(".24122013_101530.zip.Ab3dE9"), QStringLiteral(".01012020_080000_2.zip.zzzzzz")};
    // Each misses that form in one point: a suffix of four characters, a name that is no time
    // stamp, no leading dot, and further text after the suffix.
    const QStringList theirs{QStringLiteral(".24122013_101530.zip.mine"), QStringLiteral(".holiday.zip.Ab3dE9"),
                             QStringLiteral("24122013_101530.zip.Ab3dE9"), QStringLiteral(".24122013_101530.zip.Ab3dE9.txt")};
    const auto stage = [&] {
        for (const QString& name : ours + theirs)
            writeBytes(documents() + QLatin1Char('/') + name, "PK partial");
    };
    // Sorted again here because QDir may order names differently from QStringList::sort(), and the
    // expected list is sorted by the latter.
    const auto leftNames = [&] {
        QStringList left = documentsListing();
        left.sort();
        return left;
    };
    QStringList expected = theirs;
    expected.sort();

    stage();
    // Removes the two leftovers and returns their number; the four look-alikes must stay.
    EXPECT_EQ(MorvikZipExport::removeLeftovers(documents()), 2);
    EXPECT_EQ(leftNames(), expected) << "at launch";

    // Puts the two removed files back, so that the export itself has to do the cleaning this time.
    stage();
    ProjectRecord* project = addProject(QStringLiteral("Next"), 1, 1);
    openGallery();
    MorvikWidgetAlert* done = answerAndWait(askToZip(), true);
    ASSERT_TRUE(done);
    EXPECT_EQ(done->titleLabel()->text(), QStringLiteral("Zip processed"));
    expected.append(QFileInfo(archiveOf(project)).fileName());
    expected.sort();
    EXPECT_EQ(leftNames(), expected) << "at the next export";
}

TEST_F(GalleryZip, TheArchiveTakesTheModeOfANewFileAndAMissingDocumentsFolderIsMade)
{
    // A new file gets 0666 without the bits of the umask: 022 gives 0644, 027 gives 0640 and 077
    // gives 0600. A temporary file made private and then renamed would fail the first two cases.
    struct Case {
        mode_t umask;
        QFile::Permissions expected;
    };
    // Qt reports the rights of the current user beside those of the owner. The test owns the
    // archive, so both sets of flags appear.
    const QFile::Permissions readWrite = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser;
    const Case cases[] = {
        {022, readWrite | QFile::ReadGroup | QFile::ReadOther},
        {027, readWrite | QFile::ReadGroup},
        {077, readWrite},
    };
    ProjectRecord* project = addProject(QStringLiteral("Mode"), 1, 1);
    openGallery();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.umask);
        // Takes away the folder itself and not just the archive, so the export has to create it,
        // and each case gets the first question and not the overwrite one.
        QDir(documents()).removeRecursively();
        // The umask belongs to the whole process, so it is changed only around the export and put
        // back before the checks, where a failed ASSERT would leave the function.
        const mode_t before = ::umask(c.umask);
        MorvikWidgetAlert* done = answerAndWait(askToZip(), true);
        ::umask(before);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->titleLabel()->text(), QStringLiteral("Zip processed"));
        EXPECT_EQ(QFile::permissions(archiveOf(project)), c.expected);
        done->firstButton()->click();
        settle();
    }
}

TEST_F(GalleryZip, AFileWhoseNameAnArchiveCannotHoldFailsTheExportAndSaysWhatWasKept)
{
    ProjectRecord* project = addProject(QStringLiteral("Odd name"), 1, 2);
    // The byte 0xff cannot occur in UTF-8, so this name has no faithful QString form. It is
    // therefore built as raw bytes and created with open() instead of QFile.
    const QByteArray odd = QFile::encodeName(gallery_samples::folderOf(project)) + "/Image\xff.jpg";
    const int fd = ::open(odd.constData(), O_WRONLY | O_CREAT, 0644);
    ASSERT_GE(fd, 0);
    ::close(fd);
    // Qt's listing passes over the name, so the removal of the test's home would leave it.
    const auto removeOdd = qScopeGuard([&odd] { ::unlink(odd.constData()); });
    openGallery();
    struct Case {
        const char* name;
        bool earlier;
        const char* says;
    };
    const Case cases[] = {
        {"no earlier archive", false, "no archive was kept"},
        {"an earlier archive", true, "the earlier archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.earlier)
            writeBytes(archiveOf(project), "an earlier archive");
        // In the second case the question is the one about overwriting, and the answer allows it.
        // Even so the failed export must leave the earlier archive as it was.
        MorvikWidgetAlert* done = answerAndWait(askToZip(), true);
        ASSERT_TRUE(done);
        EXPECT_EQ(done->titleLabel()->text(), QStringLiteral("Zip failed"));
        const QString message = done->messageLabel()->text();
        // The message must spell the unreadable byte as a backslash, x and ff, so that the user
        // can tell which file stopped the export.
        EXPECT_TRUE(message.contains(QStringLiteral("Image\\xff.jpg"))) << message.toStdString();
        EXPECT_TRUE(message.contains(QString::fromLatin1(c.says))) << message.toStdString();
        // The listing includes hidden files, so this also proves that the failed export removed
        // its temporary file.
        EXPECT_EQ(documentsListing(), c.earlier ? QStringList{QFileInfo(archiveOf(project)).fileName()} : QStringList());
        if (c.earlier) {
            EXPECT_EQ(readAll(archiveOf(project)), QByteArray("an earlier archive"));
        }
        done->firstButton()->click();
        settle();
    }
}

// Documents on a 1 MiB disk of the child's own: a mount namespace of an unprivileged
// user (or root), where the system allows one.
bool runOnSmallDisk(QProcess& process, const QString& documents, const QStringList& arguments)
{
    // Tries the same namespaces with a command that does nothing. Some systems forbid them to
    // ordinary users, and the caller then skips the test instead of failing it.
    QProcess probe;
    probe.start(QStringLiteral("unshare"), {QStringLiteral("--user"), QStringLiteral("--map-root-user"),
                                            QStringLiteral("--mount"), QStringLiteral("true")});
    if (!probe.waitForFinished(30000) || probe.exitStatus() != QProcess::NormalExit || probe.exitCode() != 0)
        return false;
    // The shell takes the Documents path as $0 and the child program with its arguments as $@. It
    // mounts the small disk, puts an earlier archive on it and then becomes the child through
    // exec, so the exit code is the child's own. The mount is seen only inside the namespace and
    // goes away with it.
    process.start(QStringLiteral("unshare"),
                  QStringList{QStringLiteral("--user"), QStringLiteral("--map-root-user"), QStringLiteral("--mount"),
                              QStringLiteral("sh"), QStringLiteral("-c"),
                              QStringLiteral("mount -t tmpfs -o size=1m tmpfs \"$0\" && printf 'an earlier archive' > "
                                             "\"$0/24122013_101530.zip\" && exec \"$@\""),
                              documents, QStringLiteral(ZIP_CHILD_PATH)}
                      + arguments);
    return process.waitForFinished(120000);
}

TEST(GalleryZipDisk, AFullDiskLeavesNoPartialArchiveAndKeepsTheEarlierOne)
{
    testing_support::ScratchDir scratch;
    const QString project = scratch.filePath(QStringLiteral("24122013_101530"));
    QDir().mkpath(project);
    // A fixed seed gives the same bytes on every run.
    QRandomGenerator noise(7);
    // Six frames of 400 KiB make 2400 KiB against a disk of 1024 KiB. Random bytes hardly shrink
    // when deflated, so the disk is already full during the third frame, at 1200 KiB.
    for (int i = 1; i <= 6; ++i) {
        QByteArray bytes(400 * 1024, Qt::Uninitialized);
        for (char& byte : bytes)
            byte = char(noise.generate() & 0xff);
        QFile frame(project + QStringLiteral("/Image%1.jpg").arg(i));
        ASSERT_TRUE(frame.open(QIODevice::WriteOnly));
        frame.write(bytes);
    }
    const QString documents = scratch.filePath(QStringLiteral("Documents"));
    QDir().mkpath(documents);
    QProcess child;
    if (!runOnSmallDisk(child, documents, {project, documents + QStringLiteral("/24122013_101530.zip")}))
        GTEST_SKIP() << "no mount namespace here to stage a full disk in";
    // The child exits with 0 although the export fails; it reports that failure in the first line
    // of its output.
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_TRUE(lines.front().startsWith(QLatin1String("failed: "))) << lines.front().toStdString();
    // After the first line the child lists the files in Documents, which this process cannot see
    // on the child's mount. The one line expected has the name, the size of 18 bytes and the first
    // 16 bytes in hex, so a partial archive would add a line and a damaged one would change it.
    EXPECT_EQ(lines.mid(1), QStringList{QStringLiteral("file 24122013_101530.zip 18 %1")
                                            .arg(QString::fromLatin1(QByteArray("an earlier archive").left(16).toHex()))})
        << "no partial archive, and the earlier one untouched";
}

}  // namespace
}  // namespace gallery_testing
