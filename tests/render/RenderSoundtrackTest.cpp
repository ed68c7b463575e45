// The soundtrack pass after a render: the song under the picture, the record, the
// photo-library copy, and a playable silent movie after every failure.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>

#include "RenderFixture.h"
#include "app/store/ProjectRecord.h"
#include "app/store/RenderedRecord.h"
#include "platform/media/CompositionExportSession.h"
#include "platform/media/PhotoLibrary.h"
#include "render/MorvikRenderAudioMix.h"
#include "support/MovieProbe.h"
#include "support/QtPrinters.h"
#include "support/SoundFixtures.h"
#include "widgets/MorvikWidgetAlert.h"
#include "widgets/MorvikWidgetProgress.h"

namespace {

using platform::MediaTime;
using render_testing::RenderFixture;
using render_testing::waitUntil;

// 4 s of frames at 10 per second, then the ending.
constexpr int kFrames = 40;

// Installs its mix object for the render and feeds it the song through a callback. The callback
// reads songURL and startAt when it is asked, so a test can set them after construction.
// duringPass runs inside the same callback, which gives a test a point where the silent clip is
// finished but the song has not been read yet.
class RenderSoundtrack : public RenderFixture {
protected:
    // mix is declared after the fields its callback reads, so they are built before it and
    // destroyed after it. Keep that order when adding a field the callback uses.
    RenderSoundtrack()
        : mix([this]() -> std::optional<MorvikSoundtrackChoice> {
              // Also asked when the render starts; the pass asks once the clip exists.
              if (duringPass && clip())
                  duringPass();
              // An empty songURL still comes back as a choice, so a song without a file reaches
              // the pass as a song that cannot be read, not as a render without a soundtrack.
              return MorvikSoundtrackChoice{songURL, startAt};
          })
    {
        MorvikRenderSoundtrack::install(&mix);
        makeProject(kFrames, {64, 48});
    }
    ~RenderSoundtrack() override
    {
        // The installed pointer refers to a member of this fixture, so it is taken back before mix
        // is destroyed.
        MorvikRenderSoundtrack::install(nullptr);
        // Two tests expect exactly one file in the album, so copies must not stay behind for the
        // next test.
        QDir(platform::PhotoLibrary::albumPath()).removeRecursively();
    }

    // A repeated name gives the same path, so a table row can write a fresh song over the one the
    // previous row damaged.
    QString song(const char* name, const testing_support::SongSpec& spec)
    {
        const QString path = songs.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(testing_support::writeSong(path, spec));
        return path;
    }
    // A song with the marker at 14 s, started at 12 s.
    void chooseMarkedSong()
    {
        testing_support::SongSpec spec;
        spec.seconds = 40;
        spec.markerAt = 14;
        songURL = QUrl::fromLocalFile(song("marked.mp3", spec));
        startAt = 12;
    }
    // Renders the project made in the constructor and waits for the pass's result.
    void renderWithSong()
    {
        // The wait ends on whatever alert opens first, for success or failure, so callers tell the
        // result from the title or the message.
        render();
        EXPECT_TRUE(waitUntil([this] { return !openAlerts().isEmpty(); }));
        QCoreApplication::processEvents();
    }
    // Measured on the copy, since the clip's own file already carries the sound when a test
    // compares lengths.
    double silentSeconds() const { return platform::movieDuration(silentCopy()).value_or(MediaTime{}).seconds(); }
    // QList::value gives nullptr while the project has no clip. The callback relies on this to
    // tell the question at the render's start from the one the pass asks.
    RenderedRecord* clip() const { return project->rendered().value(0); }
    QString alertTitle() const
    {
        MorvikWidgetAlert* alert = onlyOpenAlert();
        return alert ? alert->titleLabel()->text() : QString();
    }
    // Copies the silent movie as the pass starts on it.
    void keepSilentCopy()
    {
        // QFile::copy does not overwrite, so a test that renders more than once must remove the
        // old copy first or it would compare with an earlier movie.
        duringPass = [this] { QFile::copy(clip()->filepath(), silentCopy()); };
    }
    QString silentCopy() const { return songs.filePath(QStringLiteral("silent.movie")); }
    // The silent clip stays, alone in the folder, and the alert says why.
    void expectSilentMovieKept(const QString& because)
    {
        // A fatal assertion leaves this helper but not the calling test, so callers must cope with
        // going on after it.
        ASSERT_NE(clip(), nullptr);
        // Hidden files are listed too, so a dot-named partial mix left behind would make the
        // comparison fail.
        EXPECT_EQ(QDir(renderedFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
                  (QStringList{clip()->filename(), clip()->filename() + QStringLiteral(".jpg")}));
        const testing_support::MovieInfo info = testing_support::probeMovie(clip()->filepath());
        EXPECT_TRUE(info.opened);
        EXPECT_EQ(info.codec, QStringLiteral("h264"));
        EXPECT_FALSE(testing_support::decodeSound(clip()->filepath()).opened);
        EXPECT_EQ(alertTitle(), QStringLiteral("Soundtrack Not Added"));
        MorvikWidgetAlert* alert = onlyOpenAlert();
        // The reason is joined on without a separator, so it brings its own punctuation: a colon
        // and a sentence, or just a full stop.
        EXPECT_EQ(alert ? alert->messageLabel()->text() : QString(),
                  QStringLiteral("The clip was kept without its soundtrack") + because);
        EXPECT_EQ(MorvikRenderThread::openProgressPanel(), nullptr);
    }
    // Closes the alert and takes the clip away, for the next render of a table.
    void clearClips()
    {
        // An alert left open would end the next renderWithSong at once, before its render had a
        // result.
        qDeleteAll(openAlerts());
        for (RenderedRecord* made : project->rendered()) {
            QFile::remove(made->filepath());
            QFile::remove(made->thumbpath());
            // Taken off the project so that clip() is null again when the next render starts;
            // otherwise duringPass would run on the old record.
            made->setProject(nullptr);
        }
        advance(1.0);
    }

    QTemporaryDir songs;
    QUrl songURL;
    double startAt = 0;
    std::function<void()> duringPass;
    MorvikRenderAudioMix mix;
};

TEST_F(RenderSoundtrack, TheSongLiesUnderTheCopiedPictureFromTheOffset)
{
    chooseMarkedSong();
    keepSilentCopy();
    renderWithSong();

    ASSERT_NE(clip(), nullptr);
    const QString movie = clip()->filepath();
    EXPECT_EQ(movies(), QStringList{QFileInfo(movie).fileName()});
    EXPECT_EQ(clip()->filename(), QFileInfo(movie).fileName());
    const testing_support::DecodedSound sound = testing_support::decodeSound(movie);
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.codec, QStringLiteral("aac"));
    // 40 frames at 10 per second make 4 s, so a length above 6 s shows that the ending clip was
    // added.
    EXPECT_GT(silentSeconds(), 6.0);  // the frames and the ending clip
    // The song is 40 s long and started at 12 s, so it has to be cut to the movie's length.
    EXPECT_NEAR(sound.seconds(), silentSeconds(), 0.03);
    // The marker lies 14 s into the song and playback starts at 12 s, so it must be heard at 14 -
    // 12 = 2 s.
    EXPECT_NEAR(sound.firstLoudAt(0.05), 2.0, 0.01);
    // Equal packets show that the picture was carried over as it was and not encoded again.
    EXPECT_EQ(testing_support::videoPackets(movie), testing_support::videoPackets(silentCopy()));
    EXPECT_TRUE(testing_support::probeMovie(movie).indexBeforeData);
    EXPECT_TRUE(log.contains(QStringLiteral("Starting audio at 12.000000")));
    EXPECT_TRUE(log.contains(QStringLiteral("Rendered exported with audio successful")));
    EXPECT_EQ(alertTitle(), QStringLiteral("Render Completed"));
}

TEST_F(RenderSoundtrack, TheLastTwoSecondsAreSilentWithTheEndingAndTheLastOneWithout)
{
    testing_support::SongSpec spec;
    // Far longer than the movie, so silence at the end comes from the pass and not from the song
    // running out.
    spec.seconds = 20;
    spec.tone = true;
    songURL = QUrl::fromLocalFile(song("tone.flac", spec));
    for (const bool ending : {true, false}) {
        SCOPED_TRACE(ending ? "ending" : "no ending");
        setSetting(QStringLiteral("renderending"), ending ? QStringLiteral("enabled") : QStringLiteral("disabled"));
        const double tail = ending ? 2.0 : 1.0;
        keepSilentCopy();
        renderWithSong();
        ASSERT_NE(clip(), nullptr);
        const testing_support::DecodedSound sound = testing_support::decodeSound(clip()->filepath());
        ASSERT_TRUE(sound.opened);
        const double end = silentSeconds();
        if (!ending) {
            // 41 shown frames at 10 per second give 4.1 s.
            EXPECT_NEAR(end, 4.1, 0.05);  // 40 frames, the first one shown twice
        }
        EXPECT_NEAR(sound.peakBetween(0.0, 0.3), 0.5f, 0.06f);
        // Without the ending, a 4.1 s movie has its tail from 3.1 s. Sound is looked for between
        // 2.8 and 3.0 s, and silence from 3.13 s to the end; the gaps leave room for the edge.
        // Here the level must just exceed 0.01, not reach the 0.5 of the start.
        EXPECT_GT(sound.peakBetween(end - tail - 0.3, end - tail - 0.1), 0.01f);
        EXPECT_LT(sound.peakBetween(end - tail + 0.03, end), 0.01f);
        // startAt is 0 in this test, and the offset is logged just for a song that starts later.
        EXPECT_TRUE(log.lines().filter(QStringLiteral("Starting audio at")).isEmpty());
        // Makes room for the copy of the next round, which would otherwise fail and leave the
        // longer movie to be measured.
        QFile::remove(silentCopy());
        clearClips();
    }
}

TEST_F(RenderSoundtrack, AQuickTimeMovieSweepsAnUnfinishedMixAndGoesToTheAlbumOnlyMixed)
{
    setSetting(QStringLiteral("renderencoder"), QStringLiteral("mov"));
    chooseMarkedSong();
    tab.cameraRoll = true;
    QDir().mkpath(renderedFolder());
    // Has the name a mix of this clip would have while unfinished: a leading dot and a .partial
    // suffix. It must exist before the render so that the folder listing below can show it was
    // swept.
    QFile leftOver(QDir(renderedFolder()).filePath(QStringLiteral(".Rendered Clip.mov.partial")));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.write("an earlier pass, killed");
    leftOver.close();
    keepSilentCopy();
    renderWithSong();

    ASSERT_NE(clip(), nullptr);
    EXPECT_EQ(clip()->filename(), QStringLiteral("Rendered Clip.mov"));
    EXPECT_EQ(QDir(renderedFolder()).entryList(QDir::Files | QDir::Hidden, QDir::Name),
              (QStringList{QStringLiteral("Rendered Clip.mov"), QStringLiteral("Rendered Clip.mov.jpg")}));
    // The brand is a four-character code, so the two spaces belong to it.
    EXPECT_EQ(testing_support::probeMovie(clip()->filepath()).majorBrand, QStringLiteral("qt  "));
    EXPECT_EQ(testing_support::videoPackets(clip()->filepath()), testing_support::videoPackets(silentCopy()));
    // The alert can open before the album copy is done, so the folder is read after this log line.
    // It is logged on success as well: the file must be there right afterwards.
    EXPECT_TRUE(waitUntil([this] { return log.lines().filter(QStringLiteral("Finished with error")).size() > 0; }));
    const QStringList album = QDir(platform::PhotoLibrary::albumPath()).entryList(QDir::Files);
    // A silent movie sent ahead of the mixed one would make this two.
    ASSERT_EQ(album.size(), 1);
    EXPECT_TRUE(testing_support::decodeSound(QDir(platform::PhotoLibrary::albumPath()).filePath(album[0])).opened);
}

TEST_F(RenderSoundtrack, ASongThatCannotBeReadKeepsThePlayableSilentMovieAndSaysSo)
{
    const QString because = QStringLiteral(": the song cannot be read. Choose the song again, or another one, and "
                                           "render again.");
    struct Case {
        const char* what;
        // Runs through duringPass, after the silent clip exists and before the song is opened, so
        // the file goes bad between choosing and mixing.
        std::function<void(const QString& path)> afterChoosing;
        bool withFile = true;
    };
    const Case cases[] = {
        {"no file for the song", {}, false},
        {"garbled", [](const QString& path) {
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
             file.write(QByteArray(4096, 'x'));
         }},
        {"emptied", [](const QString& path) { QFile(path).resize(0); }},
        {"deleted", [](const QString& path) { QFile::remove(path); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing_support::SongSpec spec;
        spec.seconds = 10;
        const QString path = song("chosen.mp3", spec);
        songURL = c.withFile ? QUrl::fromLocalFile(path) : QUrl();
        // Captures the row and the path by reference. Both last until renderWithSong has seen the
        // result, and the next row sets a new hook before it renders.
        duringPass = [&] {
            if (c.afterChoosing)
                c.afterChoosing(path);
        };
        // Without this, the log line of an earlier row would satisfy the check for the current
        // one.
        log.clear();
        renderWithSong();
        EXPECT_TRUE(log.contains(QStringLiteral("Managed to add audio 0")));
        expectSilentMovieKept(because);
        clearClips();
    }
}

TEST_F(RenderSoundtrack, AFailedExportKeepsThePlayableSilentMovie)
{
    chooseMarkedSong();
    // The export's own temporary name is taken by a folder, so it cannot write.
    duringPass = [this] {
        QDir().mkpath(platform::ExportSession::temporaryPathFor(clip()->filepath()));
    };
    renderWithSong();
    EXPECT_TRUE(log.contains(QStringLiteral("Exporting Mixed Failed")));
    QDir(platform::ExportSession::temporaryPathFor(clip()->filepath())).removeRecursively();
    // A failed export gives no cause the user could act on, so the message ends after its first
    // sentence.
    expectSilentMovieKept(QStringLiteral("."));
}

TEST_F(RenderSoundtrack, CancelAndATabChangeDuringThePassStillBringTheResult)
{
    chooseMarkedSong();
    tab.cameraRoll = true;
    duringPass = [this] {
        // The panel's Cancel, then the tab goes: it lets go of its render thread.
        MorvikWidgetProgress* panel = MorvikRenderThread::openProgressPanel();
        ASSERT_NE(panel, nullptr);
        // Cancel comes when the frames are already written, so it must not stop the mix: the test
        // still expects a completed render.
        panel->firstButton()->click();
        MorvikRenderThread::release(std::move(thread));
        // The tab's answers change in mid-pass, yet one album copy is expected below. The render
        // therefore has to go by what it read earlier and not ask the tab again.
        tab.cameraRoll = false;
        tab.screen = nullptr;
    };
    renderWithSong();
    EXPECT_EQ(alertTitle(), QStringLiteral("Render Completed"));
    EXPECT_TRUE(waitUntil([this] { return log.lines().filter(QStringLiteral("Finished with error")).size() > 0; }));
    const QStringList album = QDir(platform::PhotoLibrary::albumPath()).entryList(QDir::Files);
    ASSERT_EQ(album.size(), 1);
    EXPECT_TRUE(testing_support::decodeSound(QDir(platform::PhotoLibrary::albumPath()).filePath(album[0])).opened);
}

TEST_F(RenderSoundtrack, ASecondRenderDuringAMixTakesANameOfItsOwn)
{
    chooseMarkedSong();
    std::unique_ptr<MorvikRenderThread> first;
    duringPass = [this, &first] {
        duringPass = nullptr;
        MorvikRenderThread::openProgressPanel()->firstButton()->click();
        // The first render is still mixing, so its thread moves to a variable of the test that
        // outlives the callback while startRender begins another.
        first = std::move(thread);
        startRender();
    };
    render();
    // Each render brings its own alert, so renderWithSong would return too early here.
    ASSERT_TRUE(waitUntil([this] { return openAlerts().size() == 2; }));
    // Sorted by name, where a space comes before a full stop. The numbered clip is therefore
    // listed first although it was rendered second.
    EXPECT_EQ(movies(), (QStringList{QStringLiteral("Rendered Clip 1.mp4"), QStringLiteral("Rendered Clip.mp4")}));
    for (RenderedRecord* made : project->rendered())
        EXPECT_TRUE(testing_support::decodeSound(made->filepath()).opened) << made->filename().toStdString();
}

TEST(RenderAudioMixTimes, OffsetsAreWholeMillisecondsAndTheTailDependsOnTheEnding)
{
    // Offsets are cut and not rounded, so 2.9999 s gives 2999 ms and 0.0004 s gives 0. A negative
    // start counts as the beginning of the song.
    const std::pair<double, qint64> offsets[] = {{2.9999, 2999}, {12.0, 12000}, {0.0, 0}, {-3.0, 0}, {0.0004, 0}};
    for (const auto& [startAt, milliseconds] : offsets)
        EXPECT_EQ(MorvikRenderAudioMix::startOffset(startAt), (MediaTime{milliseconds, 1000})) << startAt;
    EXPECT_EQ(MorvikRenderAudioMix::silentTail(true).seconds(), 2.0);
    EXPECT_EQ(MorvikRenderAudioMix::silentTail(false).seconds(), 1.0);
}

}  // namespace
