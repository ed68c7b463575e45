// Renders in a child process: killed with SIGKILL part-way, and on a disk too small
// for the movie. What is left in the "rendered" folder must be whole clips only.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <cstring>

#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/ProjectStoreStack.h"
#include "app/store/RenderedRecord.h"
#include "platform/image/JpegWriter.h"
#include "support/MovieProbe.h"
#include "support/QtPrinters.h"
#include "support/SmallDisk.h"
#include "support/SoundFixtures.h"
#include "support/TestDirs.h"

namespace {

// A separate program, run as its own process, so that SIGKILL ends the render without ending the
// test.
const QString kChild = QStringLiteral(RENDER_CHILD_PATH);
// Relative to the Library folder. The records store paths in this form, and the helpers put
// library() in front to reach the files.
const QString kProject = QStringLiteral("Projects/01022026_101500");

// The hue moves 50 degrees a frame, so frames 0 to 3 get hues 0, 50, 100 and 150 and neighbours
// differ clearly.
QImage plain(int index)
{
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(QColor::fromHsv(index * 50 % 360, 200, 220));
    return image;
}

// Noise hardly compresses: a few such frames make a movie of well over 300 KB.
QImage noise(int index)
{
    QImage image(640, 480, QImage::Format_RGB32);
    // Seeded from the index, so a frame has the same noise on every run and the size of the movie
    // does not vary by chance.
    QRandomGenerator random(quint32(index) + 7);
    for (int y = 0; y < image.height(); ++y) {
        // Format_RGB32 holds one 32-bit value per pixel with the top byte at 0xFF, so each row can
        // be filled as quint32 values.
        auto* row = reinterpret_cast<quint32*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            row[x] = 0xFF000000u | (random.generate() & 0xFFFFFFu);
    }
    return image;
}

// A Library of its own with one stored project of `count` frames, for the child.
class RenderChildTest : public ::testing::Test {
protected:
    // Points the child at the scratch folder through its environment. The variables are set only
    // in the copy handed to the child, so the test process keeps its own home.
    RenderChildTest()
    {
        QDir(home.path()).mkpath(QStringLiteral("config"));
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
        m_environment = environment;
    }


    // Has to be the folder the child works out from XDG_DATA_HOME, or the child would not find the
    // project stored here. It ends in a slash, so callers append names directly.
    QString library() const { return home.filePath(QStringLiteral("data/Morvik/")); }
    QString renderedFolder() const { return library() + kProject + QStringLiteral("/rendered"); }

    // Fills the store and the folder before a child starts. The asserts return from this helper
    // only, so the calling test runs on after a failure here.
    void makeProject(int count, const std::function<QImage(int)>& picture)
    {
        // Creating the deepest folder also creates the Library and project folders above it, which
        // the store file and the JPEGs need.
        ASSERT_TRUE(QDir().mkpath(renderedFolder()));
        // The stack lives only for this call, so the test does not keep this store object while
        // the child works on the same database.
        ProjectStoreStack stack(library() + QStringLiteral("Morvik.sqlite"));
        platform::store::ManagedObjectContext& context = *stack.managedObjectContext();
        ProjectRecord* project = ProjectRecord::insertNew(context);
        project->setTitle(QStringLiteral("Killed render"));
        project->setDirectory(kProject);
        project->setResolution(QStringLiteral("480p"));
        project->setTimestamp(QDateTime::currentDateTime());
        for (int i = 0; i < count; ++i) {
            const QString name = QStringLiteral("Image%1.jpg").arg(i + 1);
            // Opened by its full path, while the record below gets the path relative to the
            // Library. The file is closed, and so flushed, at the end of each pass.
            QFile file(library() + kProject + QLatin1Char('/') + name);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(platform::image::encodeJpeg(picture(i), 90));
            FrameRecord* frame = FrameRecord::insertNew(context);
            frame->setFilename(name);
            frame->setFilepath(kProject + QLatin1Char('/') + name);
            frame->setTimestamp(QDateTime::currentDateTime());
            frame->setProject(project);
        }
        ASSERT_TRUE(context.save());
    }

    // The environment must be set before start(), as a running process does not pick up a later
    // change.
    void start(QProcess& child, const QString& program, const QStringList& arguments)
    {
        child.setProcessEnvironment(m_environment);
        child.start(program, arguments);
        ASSERT_TRUE(child.waitForStarted());
    }

    // A 20-second tone for the soundtrack; the argument that hands it to the child.
    QString makeSong()
    {
        testing_support::SongSpec spec;
        // Far longer than the movie, which has 33 frames at 10 per second, or 3.3 seconds, so the
        // sound cannot run out before the picture.
        spec.seconds = 20;
        spec.tone = true;
        const QString path = home.filePath(QStringLiteral("song.flac"));
        EXPECT_TRUE(testing_support::writeSong(path, spec));
        return QStringLiteral("song=") + path;
    }

    // Runs a whole render in a child; its output lines.
    QStringList renderToTheEnd(const QStringList& extra = {})
    {
        QProcess child;
        // The first argument names the point to stop at, and "none" lets the render run through.
        // Anything in `extra` follows it.
        start(child, kChild, QStringList{QStringLiteral("none")} + extra);
        EXPECT_TRUE(child.waitForFinished(120000));
        // Checked apart from the exit code, which means nothing when the process has crashed.
        EXPECT_EQ(child.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
        return QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    }

    // Every file in the "rendered" folder is a whole movie or thumbnail that a clip
    // record names, and every file a record names is there; the recorded movies.
    QStringList expectOnlyWholeRecordedClips(int movieFrames)
    {
        // Opens the store afresh on each call, so the check reads what the child saved to disk and
        // not objects kept from before. Files and records are then compared both ways: a file
        // without a record is a leftover, a record without a file is a broken clip.
        ProjectStoreStack stack(library() + QStringLiteral("Morvik.sqlite"));
        const QList<ProjectRecord*> projects = ProjectRecord::fetchNewestFirst(*stack.managedObjectContext());
        EXPECT_EQ(projects.size(), 1);
        QStringList recorded;
        QStringList movies;
        // The empty list stands in when no project was found, because first() must not be called
        // on an empty list. The size check above has then already failed the test.
        for (const RenderedRecord* clip : projects.isEmpty() ? QList<RenderedRecord*>() : projects.first()->rendered()) {
            const QString movie = QFileInfo(clip->filepath()).fileName();
            const QString thumbnail = QFileInfo(clip->thumbpath()).fileName();
            recorded << movie << thumbnail;
            movies << movie;
            const testing_support::MovieInfo info = testing_support::probeMovie(renderedFolder() + QLatin1Char('/') + movie);
            EXPECT_TRUE(info.opened) << movie.toStdString();
            // A movie cut short may still open, so its frames are counted as well.
            EXPECT_EQ(info.frameSeconds.size(), movieFrames) << movie.toStdString();
            EXPECT_FALSE(QImage(renderedFolder() + QLatin1Char('/') + thumbnail).isNull()) << thumbnail.toStdString();
        }
        // Hidden files are listed too, so a temporary file with a leading dot also counts as left
        // behind.
        const QStringList present = QDir(renderedFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        for (const QString& name : present)
            EXPECT_TRUE(recorded.contains(name)) << "left behind: " << name.toStdString();
        for (const QString& name : std::as_const(recorded))
            EXPECT_TRUE(present.contains(name)) << "recorded but missing: " << name.toStdString();
        // Sorted so that the order of the records does not matter; callers must sort their
        // expected lists the same way. A space sorts before a dot, so "Rendered Clip 1.mp4" comes
        // before "Rendered Clip.mp4".
        movies.sort();
        return movies;
    }

    testing_support::ScratchDir home;
    QProcessEnvironment m_environment;
};

TEST_F(RenderChildTest, AKilledRenderLeavesOnlyWholeRecordedClipsOnceTheNextRenderHasSwept)
{
    // 4 frames and 29 ending frames at 10 frames per second.
    constexpr int kMovieFrames = 4 + 29;
    makeProject(4, plain);
    int completed = 1;  // renders completed after this row's
    for (const char* stop : {"frame", "ending", "finishing", "finished"}) {
        SCOPED_TRACE(stop);
        // Taken anew for each row, because the folder already holds the clips of the earlier rows.
        const QStringList before = QDir(renderedFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name);
        QProcess child;
        start(child, kChild, {QString::fromLatin1(stop)});
        // The child reports on its output when it reaches the stopping point. Waiting for that
        // line puts the kill at a known stage and not at a random moment.
        ASSERT_TRUE(child.waitForReadyRead(120000)) << child.readAllStandardError().toStdString();
        ASSERT_EQ(child.readAllStandardOutput(), QByteArray("stopped\n")) << child.readAllStandardError().toStdString();
        child.kill();
        ASSERT_TRUE(child.waitForFinished(30000));
        // Shows that the kill ended the child, and not that it ran to its end first.
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit);
        // Without a change in the folder the row would prove nothing, since the check after the
        // next render would pass with no sweep at all.
        EXPECT_NE(QDir(renderedFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name), before)
            << "the killed render left nothing to sweep";

        renderToTheEnd();
        const QStringList movies = expectOnlyWholeRecordedClips(kMovieFrames);
        // The killed render took no name: each completed render took the next one.
        QStringList expected{QStringLiteral("Rendered Clip.mp4")};
        // The first clip has no number, so the count starts one behind: in the third row
        // `completed` is 3 and the names are "Rendered Clip.mp4", "Rendered Clip 1.mp4" and
        // "Rendered Clip 2.mp4".
        for (int n = 1; n < completed; ++n)
            expected.append(QStringLiteral("Rendered Clip %1.mp4").arg(n));
        expected.sort();
        EXPECT_EQ(movies, expected);
        ++completed;
    }
}

TEST_F(RenderChildTest, AKilledSoundtrackPassLeavesOnlyWholeRecordedClipsOnceLaunchHasSwept)
{
    constexpr int kMovieFrames = 4 + 29;
    makeProject(4, plain);
    const QString song = makeSong();
    QStringList expected;
    for (const char* stop : {"mixstart", "mixmiddle", "mixend"}) {
        SCOPED_TRACE(stop);
        QProcess child;
        start(child, kChild, {QString::fromLatin1(stop), song});
        // Only this row waits to be killed from here. In the other two the child has to end
        // abnormally by itself, which the CrashExit check below confirms.
        if (std::strcmp(stop, "mixstart") == 0) {
            ASSERT_TRUE(child.waitForReadyRead(120000)) << child.readAllStandardError().toStdString();
            ASSERT_EQ(child.readAllStandardOutput(), QByteArray("stopped\n"));
            child.kill();
        }
        ASSERT_TRUE(child.waitForFinished(120000));
        ASSERT_EQ(child.exitStatus(), QProcess::CrashExit) << child.readAllStandardOutput().toStdString();

        // A second child that is asked only to sweep, so the clean-up is checked without the help
        // of another render.
        QProcess launch;
        start(launch, kChild, {QStringLiteral("sweep")});
        ASSERT_TRUE(launch.waitForFinished(30000));
        ASSERT_EQ(launch.exitCode(), 0) << launch.readAllStandardError().toStdString();
        // Each killed pass kept its clip, under a name of its own.
        expected.append(expected.isEmpty() ? QStringLiteral("Rendered Clip.mp4")
                                           : QStringLiteral("Rendered Clip %1.mp4").arg(expected.size()));
        // Sorting does not upset the numbering, which depends only on the size of the list: 0
        // gives the plain name, then 1 and 2 give "Rendered Clip 1.mp4" and "Rendered Clip 2.mp4".
        // The last one belongs to "mixend".
        expected.sort();
        EXPECT_EQ(expectOnlyWholeRecordedClips(kMovieFrames), expected);
    }
    // Killed once the mix was in place, the clip has its sound.
    EXPECT_TRUE(testing_support::decodeSound(renderedFolder() + QStringLiteral("/Rendered Clip 2.mp4")).opened);

    const QStringList lines = renderToTheEnd({song});
    ASSERT_FALSE(lines.isEmpty());
    // Only the title is compared; the text of the alert follows the bar.
    EXPECT_TRUE(lines.first().startsWith(QStringLiteral("alert Render Completed|"))) << lines.first().toStdString();
    expected.append(QStringLiteral("Rendered Clip 3.mp4"));
    expected.sort();
    EXPECT_EQ(expectOnlyWholeRecordedClips(kMovieFrames), expected);
    EXPECT_TRUE(testing_support::decodeSound(renderedFolder() + QStringLiteral("/Rendered Clip 3.mp4")).opened);
}

TEST_F(RenderChildTest, AFullDiskDuringTheMixKeepsTheSilentClipAndSaysSo)
{
    makeProject(4, plain);
    const QString song = makeSong();
    QProcess child;
    // Set here because startOnSmallDisk() takes the place of the start() helper, which would have
    // done it.
    child.setProcessEnvironment(m_environment);
    // Room for the silent movie and its thumbnail, not for the mix beside them.
    if (!testing_support::startOnSmallDisk(child, renderedFolder(), QStringLiteral("32k"), kChild,
                                           {QStringLiteral("none"), song}))
        GTEST_SKIP() << "no mount namespace here (unshare --user --mount refused) to stage a full disk in";
    ASSERT_TRUE(child.waitForFinished(120000));
    // A full disk is an outcome the child reports in an alert, so it still exits with 0.
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The small disk is mounted in the child's own namespace, so the test relies on the child's
    // listing of the files. Comparing the whole list means that one extra file, such as a
    // half-written mix, fails the test.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("alert Soundtrack Not Added|The clip was kept without its soundtrack: "
                                                 "there is no space left on the disk. Free some space, then render "
                                                 "again."),
                                  QStringLiteral("file Rendered Clip.mp4"), QStringLiteral("file Rendered Clip.mp4.jpg")}));
}

TEST_F(RenderChildTest, AFullDiskSaysSoAndLeavesNoFile)
{
    // Noise, because eight plain frames could compress to a movie that fits on the 300 KB disk.
    makeProject(8, noise);
    QProcess child;
    child.setProcessEnvironment(m_environment);
    if (!testing_support::startOnSmallDisk(child, renderedFolder(), QStringLiteral("300k"), kChild,
                                           {QStringLiteral("none"), QStringLiteral("noending")}))
        GTEST_SKIP() << "no mount namespace here (unshare --user --mount refused) to stage a full disk in";
    ASSERT_TRUE(child.waitForFinished(120000));
    ASSERT_EQ(child.exitCode(), 0) << child.readAllStandardError().toStdString();
    const QStringList lines =
        QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    EXPECT_EQ(lines, QStringList{QStringLiteral("alert Render Failed|There is not enough free space on the disk to "
                                                "save the clip. Free some space, then render again.")})
        << "no file may be left on the small disk";
    // Looks at the store after the failure: no clip may be recorded either. The 0 is not compared
    // with anything while there are no clips.
    EXPECT_TRUE(expectOnlyWholeRecordedClips(0).isEmpty());
}

}  // namespace
