// The app over a store it cannot use or cannot write, run as the app runs it in a
// process of its own: the user is told why, the store stays byte for byte as it was,
// no empty project folder is left behind, and no change is shown as made.
#include "DamagedStores.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/RenderedRecord.h"
#include "support/QtPrinters.h"
#include "support/SmallDisk.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <functional>

namespace {

struct ProbeRun {
    int exitCode = -1;
    QStringList lines;
    QString log;
    QStringList alerts() const
    {
        QStringList found;
        for (const QString& line : lines)
            if (line.startsWith(QLatin1String("alert\t")))
                found.append(line.mid(6));
        return found;
    }
};

// How the data folder is staged for the probe, in a mount namespace of its own: the
// shell commands find the folder in "$1" and a copy of the case's store file in "$2".
const QString kReadOnly =
    QStringLiteral("mount --bind \"$1\" \"$1\" && mount -o remount,bind,ro \"$1\"");
// Only the store file read-only: its folder, and the project files in it, can still be
// removed.
const QString kReadOnlyStoreFile = QStringLiteral(
    "mount --bind \"$1/Morvik.sqlite\" \"$1/Morvik.sqlite\" && mount -o remount,bind,ro \"$1/Morvik.sqlite\"");
// A few pages left on a disk of its own that holds the store (its journal then cannot
// be made beside it).
const QString kAlmostFull = QStringLiteral(
    "mount -t tmpfs -o size=1m tmpfs \"$1\" && mkdir \"$1/Projects\" && cp \"$2\" \"$1/Morvik.sqlite\" && "
    "{ cat /dev/zero > \"$1/filler\" 2>/dev/null; true; } && truncate -s -8K \"$1/filler\"");

// The probe with its data folder in `home`, staged by `mounts` when given; false when
// the system allows no mount namespace.
bool runProbe(const testing_support::ScratchDir& home, const QString& probe, const QStringList& arguments,
              const QString& mounts, ProbeRun* run)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), home.filePath(QStringLiteral("runtime")));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QDir(home.path()).mkpath(QStringLiteral("runtime"));
    QFile::setPermissions(home.filePath(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    process.setProcessEnvironment(env);
    const QString program = QCoreApplication::applicationDirPath() + QLatin1Char('/') + probe;
    const QString library = home.filePath(QStringLiteral("data/Morvik"));
    // A copy outside the folder, which a disk mounted over it hides.
    const QString storeCopy = home.filePath(QStringLiteral("store-copy.sqlite"));
    QFile::copy(library + QStringLiteral("/Morvik.sqlite"), storeCopy);
    if (mounts.isEmpty()) {
        process.start(program, arguments);
    } else if (!testing_support::startInMountNamespace(process, mounts, {library, storeCopy}, program, arguments)) {
        return false;
    }
    EXPECT_TRUE(process.waitForFinished(90000));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    run->exitCode = process.exitCode();
    run->lines = QString::fromUtf8(process.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    run->log = QString::fromUtf8(process.readAllStandardError());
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
    QString mounts;
    const char* title;    // of the one alert the case gives
    const char* message;  // its message begins so
    bool fatal;           // else the capture fails with that alert and the app goes on
};

TEST(StoreFailureTest, TheUserIsToldAndTheStoreAndTheFoldersStayAsTheyWere)
{
    const auto threeFrames = [](const QString& p) { store_files::writeStore(p, 3); };
    const StoreCase cases[] = {
        {"random bytes", store_files::writeRandomBytes, {}, "Can't open projects",
         "The store file is damaged or is not a store.", true},
        {"truncated store", store_files::writeTruncatedStore, {}, "Can't open projects",
         "The store file is damaged or is not a store.", true},
        {"damaged page met at the capture start", store_files::writeStoreDamagedPastItsSchema, {},
         "Can't open projects", "The store file is damaged or is not a store.", true},
        {"a few pages left on the disk", threeFrames, kAlmostFull, "Can't open projects",
         "The disk is full, so the store file could not be opened.", true},
        {"read-only data folder", threeFrames, kReadOnly, "Capture not started",
         "Projects cannot be changed: the data folder cannot be written", false},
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
        if (!runProbe(home, QStringLiteral("capture_start_probe"), {}, c.mounts, &run)) {
            std::printf("skipped %s: no mount namespace here to stage the data folder in\n", c.name);
            continue;
        }
        QStringList alerts = run.alerts();
        if (c.mounts == kReadOnly) {
            // Told once, however many places find it.
            const qsizetype told = alerts.removeIf([](const QString& alert) {
                return alert.startsWith(QStringLiteral("Projects cannot be changed\tMorvik cannot write to\\n"));
            });
            EXPECT_EQ(told, 1) << run.lines.join(u'|').toStdString();
        }
        ASSERT_EQ(alerts.size(), 1) << run.lines.join(u'|').toStdString() << run.log.toStdString();
        const QStringList alert = alerts.front().split(QLatin1Char('\t'));
        ASSERT_EQ(alert.size(), 2);
        EXPECT_EQ(alert[0], QString::fromLatin1(c.title));
        EXPECT_TRUE(alert[1].startsWith(QString::fromLatin1(c.message))) << alert[1].toStdString();
        if (c.fatal) {
            EXPECT_NE(run.exitCode, 0);
            EXPECT_EQ(run.lines.size(), 1) << "nothing after the notice: " << run.lines.join(u'|').toStdString();
            EXPECT_TRUE(run.log.contains(QStringLiteral("Unresolved error ") + QString::fromLatin1(c.message).chopped(1) +
                                         QStringLiteral(", ") + store + QStringLiteral(": ")))
                << run.log.toStdString();
            EXPECT_TRUE(alert[1].contains(store)) << alert[1].toStdString();
            EXPECT_TRUE(alert[1].contains(QStringLiteral("left untouched"))) << alert[1].toStdString();
        } else {
            EXPECT_EQ(run.exitCode, 0) << run.log.toStdString();
            EXPECT_EQ(run.lines.last(), QStringLiteral("left"));
            EXPECT_FALSE(run.log.contains(QStringLiteral("Unresolved error"))) << run.log.toStdString();
        }
        if (c.mounts != kAlmostFull) {  // there the probe's store is a copy on its own disk
            EXPECT_TRUE(bytesOf(store) == before) << "the store was changed";
            EXPECT_EQ(QDir(library + QStringLiteral("/Projects")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                      QStringList())
                << "a project folder was left behind";
        }
    }
}

// A title typed over a store that cannot be written is not shown as made: the field
// puts the stored title back, and the alert says why.
TEST(StoreFailureTest, ATitleTheReadOnlyStoreCannotTakeIsPutBack)
{
    testing_support::ScratchDir home;
    const QString library = home.filePath(QStringLiteral("data/Morvik"));
    ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/Projects")));
    const QString store = library + QStringLiteral("/Morvik.sqlite");
    store_files::writeStore(store, 3);
    const QByteArray before = bytesOf(store);

    ProbeRun run;
    if (!runProbe(home, QStringLiteral("project_title_probe"), {QStringLiteral("Harbour at dusk")}, kReadOnly, &run))
        GTEST_SKIP() << "no mount namespace here to make the data folder read-only in";
    ASSERT_EQ(run.exitCode, 0) << run.log.toStdString();
    const QStringList alerts = run.alerts();
    ASSERT_EQ(alerts.size(), 2) << run.lines.join(u'|').toStdString();
    EXPECT_EQ(alerts.filter(QStringLiteral("Projects cannot be changed\t")).size(), 1) << alerts.join(u'|').toStdString();
    EXPECT_EQ(alerts.filter(QStringLiteral("Title not saved\t")),
              QStringList(QStringLiteral("Title not saved\tThe title could not be saved because the project store "
                                         "cannot be written. The project keeps its title \"My Time Lapse\".")));
    EXPECT_EQ(run.lines.last(), QStringLiteral("title\tMy Time Lapse\tMy Time Lapse"));
    EXPECT_TRUE(run.log.contains(QStringLiteral("Title not saved: "))) << run.log.toStdString();
    EXPECT_TRUE(bytesOf(store) == before);
}

// The store of one project with two frames and a clip, and their files in the
// project's folder; the paths of those files, relative to `library`.
QStringList writeProjectWithItsFiles(const QString& library)
{
    const QString store = library + QStringLiteral("/Morvik.sqlite");
    store_files::writeStore(store, 2);
    QStringList files = {QStringLiteral("Projects/t/Image1.jpg"), QStringLiteral("Projects/t/Image2.jpg"),
                         QStringLiteral("Projects/t/rendered/Harbour.jpg")};
    QDir().mkpath(library + QStringLiteral("/Projects/t/rendered"));
    QImage picture(64, 36, QImage::Format_RGB32);
    picture.fill(QColor(90, 140, 200));
    for (const QString& file : files)
        EXPECT_TRUE(picture.save(library + QLatin1Char('/') + file, "JPEG"));
    files.append(QStringLiteral("Projects/t/rendered/Harbour.mp4"));
    QFile movie(library + QLatin1Char('/') + files.last());
    EXPECT_TRUE(movie.open(QIODevice::WriteOnly) && movie.write("movie bytes") > 0);

    ProjectStoreStack stack(store);
    platform::store::ManagedObjectContext& context = *stack.managedObjectContext();
    const QList<ProjectRecord*> projects = ProjectRecord::fetchNewestFirst(context);
    EXPECT_EQ(projects.size(), 1);
    RenderedRecord* clip = RenderedRecord::insertNew(context);
    clip->setFilename(QStringLiteral("Harbour.mp4"));
    clip->setFilepath(files.last());
    clip->setThumbpath(files[2]);
    clip->setQuality(QStringLiteral("bitratemedium"));
    clip->setResolution(QStringLiteral("480p"));
    clip->setDuration(4.5f);
    clip->setFramerate(24);
    clip->setTimestamp(QDateTime::currentDateTime());
    clip->setProject(projects.value(0));
    EXPECT_TRUE(context.save());
    return files;
}

// A delete over a store that cannot be written asks nothing and removes nothing: the
// record would stay while its files went, and the row come back at the next launch.
TEST(StoreFailureTest, ADeleteTheReadOnlyStoreCannotRecordRemovesNothing)
{
    struct DeleteCase {
        const char* name;
        const char* target;
        QString mounts;
    };
    const DeleteCase cases[] = {
        {"project, read-only data folder", "project", kReadOnly},
        {"clip, read-only data folder", "clip", kReadOnly},
        {"project, read-only store file", "project", kReadOnlyStoreFile},
        {"clip, read-only store file", "clip", kReadOnlyStoreFile},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE(c.name);
        testing_support::ScratchDir home;
        const QString library = home.filePath(QStringLiteral("data/Morvik"));
        ASSERT_TRUE(QDir().mkpath(library + QStringLiteral("/Projects")));
        const QStringList files = writeProjectWithItsFiles(library);
        const QString store = library + QStringLiteral("/Morvik.sqlite");
        const QByteArray before = bytesOf(store);

        ProbeRun run;
        if (!runProbe(home, QStringLiteral("gallery_delete_probe"), {QString::fromLatin1(c.target)}, c.mounts, &run))
            GTEST_SKIP() << "no mount namespace here to make the data folder read-only in";
        ASSERT_EQ(run.exitCode, 0) << run.lines.join(u'|').toStdString() << run.log.toStdString();
        const QStringList alerts = run.alerts();
        EXPECT_EQ(alerts.filter(QStringLiteral("Projects cannot be changed\tThe project store cannot be written, so "
                                               "nothing was deleted.")).size(),
                  1)
            << alerts.join(u'|').toStdString();
        EXPECT_EQ(alerts.filter(QStringLiteral("Confirm exclusion\t")), QStringList()) << "a delete was offered";
        EXPECT_EQ(run.lines.last(), QStringLiteral("left"));
        EXPECT_TRUE(run.log.contains(QStringLiteral("Delete refused: the project store is read-only")))
            << run.log.toStdString();
        for (const QString& file : files)
            EXPECT_TRUE(QFileInfo::exists(library + QLatin1Char('/') + file)) << file.toStdString();
        EXPECT_TRUE(bytesOf(store) == before) << "the store was changed";
    }
}

// An empty store file beside project folders is told, and left as it is: the user has
// changed nothing yet.
TEST(StoreFailureTest, AnEmptyStoreBesideProjectFoldersIsToldAndLeftAsItIs)
{
    testing_support::ScratchDir home;
    const QString library = home.filePath(QStringLiteral("data/Morvik"));
    const QString frame = library + QStringLiteral("/Projects/30092012_142501/Image1.jpg");
    ASSERT_TRUE(QDir().mkpath(QFileInfo(frame).absolutePath()));
    QFile(frame).open(QIODevice::WriteOnly);
    const QString store = library + QStringLiteral("/Morvik.sqlite");
    QFile(store).open(QIODevice::WriteOnly);

    ProbeRun run;
    ASSERT_TRUE(runProbe(home, QStringLiteral("project_title_probe"), {QStringLiteral("Harbour")}, {}, &run));
    ASSERT_EQ(run.exitCode, 0) << run.log.toStdString();
    const QStringList alerts = run.alerts();
    ASSERT_EQ(alerts.size(), 1) << run.lines.join(u'|').toStdString();
    EXPECT_TRUE(alerts[0].startsWith(QStringLiteral("No projects listed\tThe project store is empty:\\n") + store))
        << alerts[0].toStdString();
    EXPECT_TRUE(alerts[0].contains(QStringLiteral("are kept as they are"))) << alerts[0].toStdString();
    EXPECT_EQ(run.lines.last(), QStringLiteral("no project"));
    EXPECT_EQ(QFileInfo(store).size(), 0);
    EXPECT_FALSE(QFileInfo::exists(store + QStringLiteral("-wal")));
    EXPECT_TRUE(QFileInfo::exists(frame));
}

}  // namespace
