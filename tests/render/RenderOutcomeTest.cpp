// What a render leaves behind: the clip record and thumbnail after a success, nothing
// after a stop or a failure, the copy to the photo library and the soundtrack's turn.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

#include "RenderFixture.h"
#include "app/store/ProjectRecord.h"
#include "app/store/RenderedRecord.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/services/Analytics.h"
#include "render/MorvikRenderOutput.h"
#include "render/MorvikRenderRandom.h"
#include "render/MorvikRenderSoundtrack.h"
#include "support/AnalyticsEvents.h"
#include "support/MovieProbe.h"
#include "support/QtPrinters.h"
#include "support/TestDirs.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

namespace {

using render_testing::RenderFixture;
using render_testing::waitUntil;

// Counts exact matches; an event that merely contains the name is not counted.
int countOf(const QStringList& events, const char* name)
{
    return int(events.count(QString::fromLatin1(name)));
}

// Adds to the fixture what a render leaves outside the project: analytics events and the album
// folder. Both outlast a single test, so the events are measured against a starting point and the
// album is deleted at the end.
class RenderOutcome : public RenderFixture {
protected:
    void SetUp() override { eventsBefore = testing_support::analyticsEvents(); }
    // The list of events grows at its end across tests, so what follows the length noted in SetUp
    // belongs to this test.
    QStringList newEvents() const { return testing_support::analyticsEvents().mid(eventsBefore.size()); }
    QStringList albumFiles() const
    {
        // Hidden files are listed too, so a leftover whose name begins with a dot would also be
        // noticed.
        return QDir(platform::PhotoLibrary::albumPath()).entryList(QDir::Files | QDir::Hidden);
    }
    void TearDown() override { QDir(platform::PhotoLibrary::albumPath()).removeRecursively(); }

    // Runs the render to `frames` appended frames, then leaves it paused.
    void renderUntilFrame(int frames)
    {
        // startRender already brings the first frame, so the loop starts at 1: for three frames it
        // takes two steps. A failed step leaves this helper, not the test that called it.
        startRender();
        for (int i = 1; i < frames; ++i)
            ASSERT_TRUE(step());
    }

    QStringList eventsBefore;
};

TEST_F(RenderOutcome, ASuccessfulRenderRecordsTheClipWithItsThumbnail)
{
    makeProject(10, {64, 48});
    screen.trimming = true;
    screen.trimStart = 3;
    screen.trimEnd = 7;
    tab.typedName = QStringLiteral("Spring");
    setSetting(QStringLiteral("renderencoder"), QStringLiteral("mov"));
    setSetting(QStringLiteral("renderquality"), QStringLiteral("bitratehigh"));
    // One second of slack, so that a timestamp stored without its fraction of a second still
    // counts as later.
    const QDateTime before = QDateTime::currentDateTime().addSecs(-1);
    render();

    const QString moviePath = QDir(renderedFolder()).filePath(QStringLiteral("Spring.mov"));
    EXPECT_EQ(onlyMovie(), moviePath);
    const QList<RenderedRecord*> clips = project->rendered();
    ASSERT_EQ(clips.size(), 1);
    const RenderedRecord* clip = clips.first();
    // Compares pointers: the last clip must be the very record that the project lists, not an
    // equal copy.
    EXPECT_EQ(MorvikRenderThread::lastRenderedClip(), clip);
    EXPECT_EQ(clip->filename(), QStringLiteral("Spring.mov"));
    EXPECT_EQ(clip->filepath(), moviePath);
    // The suffix is added to the full movie name, extension included, which gives
    // "Spring.mov.jpg". Clips that differ only in their extension thus have separate thumbnails.
    EXPECT_EQ(clip->thumbpath(), moviePath + QStringLiteral(".jpg"));
    EXPECT_EQ(clip->quality(), QStringLiteral("bitratehigh"));
    // Not the height of this movie, which is 48.
    EXPECT_EQ(clip->resolution(), QStringLiteral("720p"));
    EXPECT_FLOAT_EQ(clip->duration(), 0.5f);  // 5 frames at 10: the ending is not counted
    EXPECT_EQ(clip->framerate(), 10);
    EXPECT_GE(clip->timestamp(), before);
    EXPECT_FALSE(clip->uploadpath().has_value());
    EXPECT_EQ(clip->project(), project);

    const QImage thumbnail(clip->thumbpath());
    ASSERT_FALSE(thumbnail.isNull());
    // The limit is on the longer side, whichever that is.
    EXPECT_LE(qMax(thumbnail.width(), thumbnail.height()), 300);
    EXPECT_TRUE(log.contains(QStringLiteral("Rendered creation success")));
    EXPECT_EQ(countOf(newEvents(), "RENDER COMPLETE"), 1);
    // Nothing goes to the photo library unless asked.
    EXPECT_TRUE(albumFiles().isEmpty());
}

TEST_F(RenderOutcome, TheThumbnailNeverShowsADamagedFrame)
{
    makeProject(3, {320, 240});
    // ReadWrite opens the file without emptying it, so after the resize its first half is still
    // the original data. Such a file can still open as a picture, which makes it harder to detect
    // than one that is not a picture at all.
    QFile damaged(framePath(2));
    ASSERT_TRUE(damaged.open(QIODevice::ReadWrite));
    damaged.resize(damaged.size() / 2);  // cut short: decodes only in part
    damaged.close();
    setSetting(QStringLiteral("renderending"), QStringLiteral("disabled"));
    MorvikRenderRandom::setSource([] { return 2u; });  // every draw lands on the damaged frame
    render();
    // The source is static; an empty function takes the fixed draw out again before later tests
    // render.
    MorvikRenderRandom::setSource({});
    const QImage thumbnail(onlyMovie() + QStringLiteral(".jpg"));
    ASSERT_FALSE(thumbnail.isNull());
    // The first readable frame, in full (a part-decoded frame is grey where it is cut).
    for (const QPoint at : {QPoint(2, 2), QPoint(thumbnail.width() - 3, thumbnail.height() - 3)}) {
        const QColor shown = thumbnail.pixelColor(at);
        EXPECT_NEAR(shown.red(), colourOf(0).red(), 12);
        EXPECT_NEAR(shown.green(), colourOf(0).green(), 12);
        EXPECT_NEAR(shown.blue(), colourOf(0).blue(), 12);
    }
}

TEST_F(RenderOutcome, ASecondRenderTakesTheNextFreeName)
{
    makeProject(1, {64, 48});
    setSetting(QStringLiteral("renderending"), QStringLiteral("disabled"));
    render();
    render();
    // The numbered name comes first because a space sorts before a dot.
    EXPECT_EQ(movies(), (QStringList{QStringLiteral("Rendered Clip 1.mp4"), QStringLiteral("Rendered Clip.mp4")}));
    EXPECT_TRUE(QFileInfo::exists(QDir(renderedFolder()).filePath(QStringLiteral("Rendered Clip 1.mp4.jpg"))));
    EXPECT_EQ(project->rendered().size(), 2);
}

TEST_F(RenderOutcome, CancelStopsBeforeTheNextFrameAndLeavesNothing)
{
    makeProject(10, {64, 48});
    // Three frames are in the file and the render is paused, so the click below falls between two
    // frames.
    renderUntilFrame(3);
    MorvikWidgetProgress* panel = MorvikRenderThread::openProgressPanel();
    ASSERT_NE(panel, nullptr);
    // The partial movie, under its temporary name only.
    EXPECT_TRUE(movies().isEmpty());
    const QString partial =
        MorvikRenderOutput::temporaryPath(QDir(renderedFolder()).filePath(QStringLiteral("Rendered Clip.mp4")));
    EXPECT_TRUE(QFileInfo::exists(partial));
    // The click marks the thread as cancelled at once, but the file is removed only as the render
    // runs on, which is why finishRender follows.
    panel->firstButton()->click();
    EXPECT_TRUE(thread->isCanceled());
    finishRender();

    EXPECT_TRUE(log.contains(QStringLiteral("First cancel")));
    EXPECT_TRUE(log.contains(QStringLiteral("Render failed? 1")));
    EXPECT_TRUE(log.contains(QStringLiteral("Final Exists 0")));
    // Frames are counted from 0 in the log, so frame 3 is the fourth, the one after the click. The
    // whole line is compared, not a part of it.
    EXPECT_FALSE(log.lines().contains(QStringLiteral("Frame 3 append result 1 status 1")));
    EXPECT_FALSE(thread->isRendering());
    EXPECT_TRUE(movies().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(partial));
    EXPECT_TRUE(project->rendered().isEmpty());
    // Gives a delayed alert the time to appear, so that finding none means something.
    advance(1.0);
    EXPECT_TRUE(openAlerts().isEmpty());
}

TEST_F(RenderOutcome, ARenderWhoseThreadObjectGoesStopsAndLeavesNothing)
{
    makeProject(10, {64, 48});
    renderUntilFrame(3);
    // The tab's pointer is cleared first, so it does not point to a destroyed object while the
    // render is still winding down.
    tab.thread = nullptr;
    thread.reset();
    finishRender();
    advance(1.0);
    // The same log line as after the panel's button: destroying the object cancels the render in
    // progress.
    EXPECT_TRUE(log.contains(QStringLiteral("First cancel")));
    EXPECT_TRUE(log.contains(QStringLiteral("Final Exists 0")));
    EXPECT_TRUE(movies().isEmpty());
    EXPECT_TRUE(project->rendered().isEmpty());
    EXPECT_TRUE(openAlerts().isEmpty());
}

TEST_F(RenderOutcome, AMemoryWarningWhileWritingStopsTheRenderWithItsOwnAlert)
{
    makeProject(10, {64, 48});
    renderUntilFrame(3);
    // Called with three frames written and the render paused. The movie has to be gone before the
    // render gets to run again, hence the check ahead of finishRender.
    thread->outOfMemoryFailed();
    EXPECT_TRUE(movies().isEmpty()) << "deleted at once";
    EXPECT_TRUE(log.contains(QStringLiteral("Finishing due out of memory")));
    finishRender();
    // The alert is expected within this second; it need not be there when the render ends.
    advance(1.0);

    EXPECT_TRUE(log.contains(QStringLiteral("First cancel")));
    EXPECT_EQ(countOf(newEvents(), "RENDER OUT OF MEMORY"), 1);
    EXPECT_TRUE(project->rendered().isEmpty());
    MorvikWidgetAlert* alert = onlyOpenAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("Render Failed"));
    EXPECT_EQ(alert->messageLabel()->text(),
              QStringLiteral("There is not enough memory to continue rendering, closing other running apps may "
                             "help.\n\nIf this error persists try capturing in a lower resolution and contact us !"));
    EXPECT_EQ(MorvikRenderThread::openProgressPanel(), nullptr);
}

TEST_F(RenderOutcome, AMemoryWarningAfterTheRenderChangesNothing)
{
    makeProject(2, {64, 48});
    setSetting(QStringLiteral("renderending"), QStringLiteral("disabled"));
    render();
    // The full list is kept, not just this test's part, so the later comparison shows that the
    // warning added no event. The earlier render has already added its own.
    const QStringList before = testing_support::analyticsEvents();
    thread->outOfMemoryFailed();
    advance(1.0);
    EXPECT_EQ(movies().size(), 1);
    EXPECT_EQ(testing_support::analyticsEvents(), before);
    EXPECT_FALSE(log.contains(QStringLiteral("Finishing due out of memory")));
}

TEST_F(RenderOutcome, AFolderThatCannotBeMadeIsNamedInTheFailureAndNothingIsKept)
{
    makeProject(3, {64, 48});
    // A file where the "rendered" folder should be: the movie cannot be created there.
    QFile blocker(renderedFolder());
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.write("keep me");
    blocker.close();
    render();
    advance(1.0);

    // The text after the path is the system's own for ENOTDIR. The alert below must give the
    // message for a folder that cannot be written, not the general one.
    EXPECT_TRUE(log.contains(QStringLiteral("Folder not made: %1: Not a directory").arg(renderedFolder())))
        << log.lines().join(QLatin1Char('\n')).toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("AV Asset Writer Failed")));
    EXPECT_TRUE(log.contains(QStringLiteral("Finishing due render failed")));
    EXPECT_TRUE(project->rendered().isEmpty());
    MorvikWidgetAlert* alert = onlyOpenAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("Render Failed"));
    EXPECT_EQ(alert->messageLabel()->text(),
              QStringLiteral("The clip could not be saved because the folder of rendered clips cannot be written."));
    // The file in the way belongs to somebody else as far as the render knows: it must be neither
    // deleted nor replaced, even though it blocks the folder.
    QFile kept(renderedFolder());
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("keep me"));
}

TEST_F(RenderOutcome, AProjectWithoutItsFirstFrameShowsRenderFailedAndWritesNothing)
{
    makeProject(2, {64, 48});
    // Frame 0 is special: a later unreadable frame is replaced by black, but without the first one
    // the render does not start.
    QFile::remove(framePath(0));
    render();
    advance(1.0);
    EXPECT_TRUE(log.contains(QStringLiteral("Couldn't get first image")));
    // Hidden files count here as well, so a temporary movie would be found. A folder that does not
    // exist also gives an empty list.
    EXPECT_TRUE(QDir(renderedFolder()).entryList(QDir::Files | QDir::Hidden).isEmpty());
    EXPECT_EQ(MorvikRenderThread::openProgressPanel(), nullptr);
    MorvikWidgetAlert* alert = onlyOpenAlert();
    ASSERT_NE(alert, nullptr);
    EXPECT_EQ(alert->titleLabel()->text(), QStringLiteral("Render Failed"));
    EXPECT_EQ(alert->messageLabel()->text(),
              QStringLiteral("The first frame of the project cannot be read, so the render could not start."));
}

TEST_F(RenderOutcome, TheCameraRollCheckCopiesTheMovieIntoTheVideosFolder)
{
    makeProject(2, {64, 48});
    setSetting(QStringLiteral("renderending"), QStringLiteral("disabled"));
    tab.cameraRoll = true;
    render();
    // The copy can finish after render() has returned, so its log line is awaited for a limited
    // time before the album is looked at.
    ASSERT_TRUE(waitUntil([this] { return !log.lines().filter(QStringLiteral("Finished with error")).isEmpty(); }, testing_support::shortBound));
    // "(null)" stands for no error; with an error its text would be there instead.
    EXPECT_TRUE(log.contains(QStringLiteral("Finished with error: (null)"))) << "the copy failed";
    EXPECT_EQ(albumFiles(), QStringList{QStringLiteral("Rendered Clip.mp4")});
    const QString copy = QDir(platform::PhotoLibrary::albumPath()).filePath(QStringLiteral("Rendered Clip.mp4"));
    EXPECT_EQ(testing_support::probeMovie(copy).frameSeconds.size(), 2);
    EXPECT_EQ(movies().size(), 1) << "the movie stays in the project";
}

// The soundtrack side as the render sees it: a song chosen, and the pass recorded.
class RecordingSoundtrack : public MorvikRenderSoundtrack {
public:
    // Having a song is what sends the finished movie to exportRenderedWithAudio instead of
    // straight to the result.
    bool isSongChosen() const override { return true; }
    void exportRenderedWithAudio(const MorvikRenderedMovie& handed, RenderedRecord* clip) override
    {
        // Kept by value, because the reference need not be valid after the call. The test reads
        // these members once render() has returned.
        movie = handed;
        record = clip;
        ranOnMainThread = platform::dispatch::isMainThread();
        ++calls;
    }

    MorvikRenderedMovie movie{};
    RenderedRecord* record = nullptr;
    // Starts with the value the test rejects, so the check passes only if the call really happened
    // and stored false.
    bool ranOnMainThread = true;
    int calls = 0;
};

TEST_F(RenderOutcome, WithASongTheMixTakesOverAndTheSilentMovieIsNotCopied)
{
    RecordingSoundtrack soundtrack;
    // A plain pointer to a local object is installed, so it has to be taken out again before the
    // test ends.
    MorvikRenderSoundtrack::install(&soundtrack);
    makeProject(2, {64, 48});
    // The copy is asked for on purpose: the empty album below then shows that the song holds it
    // back, not the setting.
    tab.cameraRoll = true;
    render();
    MorvikRenderSoundtrack::install(nullptr);
    advance(1.0);

    ASSERT_EQ(soundtrack.calls, 1);
    EXPECT_FALSE(soundtrack.ranOnMainThread);
    EXPECT_EQ(soundtrack.movie.videoPath, onlyMovie());
    EXPECT_TRUE(soundtrack.movie.endingAppended);
    EXPECT_EQ(soundtrack.movie.thread, thread.get());
    EXPECT_EQ(soundtrack.record, MorvikRenderThread::lastRenderedClip());
    // Two null pointers would satisfy the comparison before this one.
    EXPECT_NE(soundtrack.record, nullptr);
    EXPECT_TRUE(log.contains(QStringLiteral("First rendered successful, now exporting with audio")));
    EXPECT_FALSE(log.contains(QStringLiteral("Rendering successful")));
    // The panel stays open for the mix; no result yet, no copy of the silent movie.
    EXPECT_NE(MorvikRenderThread::openProgressPanel(), nullptr);
    EXPECT_TRUE(openAlerts().isEmpty());
    EXPECT_TRUE(albumFiles().isEmpty());
}

}  // namespace
