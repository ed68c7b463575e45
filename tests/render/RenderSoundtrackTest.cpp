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

namespace {

using platform::MediaTime;
using render_testing::RenderFixture;
using render_testing::waitUntil;

// 4 s of frames at 10 per second, then the ending.
constexpr int kFrames = 40;

class RenderSoundtrack : public RenderFixture {
protected:
    RenderSoundtrack()
        : mix([this]() -> std::optional<MorvikSoundtrackChoice> {
              // Also asked when the render starts; the pass asks once the clip exists.
              if (duringPass && clip())
                  duringPass();
              return MorvikSoundtrackChoice{songURL, startAt};
          })
    {
        MorvikRenderSoundtrack::install(&mix);
        makeProject(kFrames, {64, 48});
    }
    ~RenderSoundtrack() override
    {
        MorvikRenderSoundtrack::install(nullptr);
        QDir(platform::PhotoLibrary::albumPath()).removeRecursively();
    }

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
        render();
        EXPECT_TRUE(waitUntil([this] { return !openAlerts().isEmpty(); }));
        QCoreApplication::processEvents();
    }
    double silentSeconds() const { return platform::movieDuration(silentCopy()).value_or(MediaTime{}).seconds(); }
    RenderedRecord* clip() const { return project->rendered().value(0); }
    QString alertTitle() const
    {
        MorvikWidgetAlert* alert = onlyOpenAlert();
        return alert ? alert->titleLabel()->text() : QString();
    }
    // Copies the silent movie while the pass holds it at its temporary name.
    void keepSilentCopy(const QString& encoder)
    {
        duringPass = [this, encoder] {
            QFile::copy(MorvikRenderAudioMix::temporaryMoviePath(clip()->filepath(), encoder), silentCopy());
        };
    }
    QString silentCopy() const { return songs.filePath(QStringLiteral("silent.movie")); }
    void expectSilentMovieKept()
    {
        ASSERT_NE(clip(), nullptr);
        EXPECT_EQ(movies(), QStringList{QFileInfo(clip()->filepath()).fileName()});
        const testing_support::MovieInfo info = testing_support::probeMovie(clip()->filepath());
        EXPECT_TRUE(info.opened);
        EXPECT_EQ(info.codec, QStringLiteral("h264"));
        EXPECT_FALSE(testing_support::decodeSound(clip()->filepath()).opened);
        EXPECT_EQ(alertTitle(), QStringLiteral("Render Failed"));
        EXPECT_EQ(MorvikRenderThread::openProgressPanel(), nullptr);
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
    keepSilentCopy(QStringLiteral("mp4"));
    renderWithSong();

    ASSERT_NE(clip(), nullptr);
    const QString movie = clip()->filepath();
    EXPECT_EQ(movies(), QStringList{QFileInfo(movie).fileName()});
    EXPECT_EQ(clip()->filename(), QFileInfo(movie).fileName());
    const testing_support::DecodedSound sound = testing_support::decodeSound(movie);
    ASSERT_TRUE(sound.opened);
    EXPECT_EQ(sound.codec, QStringLiteral("aac"));
    EXPECT_GT(silentSeconds(), 6.0);  // the frames and the ending clip
    EXPECT_NEAR(sound.seconds(), silentSeconds(), 0.03);
    EXPECT_NEAR(sound.firstLoudAt(0.05), 2.0, 0.01);
    EXPECT_EQ(testing_support::videoPackets(movie), testing_support::videoPackets(silentCopy()));
    EXPECT_TRUE(testing_support::probeMovie(movie).indexBeforeData);
    EXPECT_TRUE(log.contains(QStringLiteral("Starting audio at 12.000000")));
    EXPECT_TRUE(log.contains(QStringLiteral("Rendered exported with audio successful")));
    EXPECT_EQ(alertTitle(), QStringLiteral("Render Completed"));
}

TEST_F(RenderSoundtrack, WithTheEndingTheLastTwoSecondsAreSilent)
{
    testing_support::SongSpec spec;
    spec.seconds = 20;
    spec.tone = true;
    songURL = QUrl::fromLocalFile(song("tone.flac", spec));
    keepSilentCopy(QStringLiteral("mp4"));
    renderWithSong();
    ASSERT_NE(clip(), nullptr);
    const testing_support::DecodedSound sound = testing_support::decodeSound(clip()->filepath());
    const double end = silentSeconds();
    EXPECT_NEAR(sound.peakBetween(0.0, 0.3), 0.5f, 0.06f);
    EXPECT_GT(sound.peakBetween(end - 2.3, end - 2.1), 0.01f);
    EXPECT_LT(sound.peakBetween(end - 1.95, end), 0.01f);
    EXPECT_TRUE(log.lines().filter(QStringLiteral("Starting audio at")).isEmpty());
}

TEST_F(RenderSoundtrack, AQuickTimeMovieReplacesALeftOverTemporaryMovieAndGoesToTheAlbumOnlyMixed)
{
    setSetting(QStringLiteral("renderencoder"), QStringLiteral("mov"));
    chooseMarkedSong();
    tab.cameraRoll = true;
    QDir().mkpath(renderedFolder());
    QFile leftOver(QDir(renderedFolder()).filePath(QStringLiteral("tempVideoURL.mov")));
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.write("an earlier pass");
    leftOver.close();
    keepSilentCopy(QStringLiteral("mov"));
    renderWithSong();

    ASSERT_NE(clip(), nullptr);
    EXPECT_EQ(movies(), QStringList{QFileInfo(clip()->filepath()).fileName()});
    EXPECT_EQ(testing_support::probeMovie(clip()->filepath()).majorBrand, QStringLiteral("qt  "));
    EXPECT_EQ(testing_support::videoPackets(clip()->filepath()), testing_support::videoPackets(silentCopy()));
    EXPECT_TRUE(waitUntil([this] { return log.lines().filter(QStringLiteral("Finished with error")).size() > 0; }));
    const QStringList album = QDir(platform::PhotoLibrary::albumPath()).entryList(QDir::Files);
    ASSERT_EQ(album.size(), 1);
    EXPECT_TRUE(testing_support::decodeSound(QDir(platform::PhotoLibrary::albumPath()).filePath(album[0])).opened);
}

TEST_F(RenderSoundtrack, ASongThatCannotBeLaidInKeepsThePlayableSilentMovie)
{
    const QString notASong = songs.filePath(QStringLiteral("notes.mp3"));
    QFile notes(notASong);
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("no sound in here");
    notes.close();
    for (const QUrl& url : {QUrl(), QUrl::fromLocalFile(notASong)}) {
        songURL = url;
        log.clear();
        renderWithSong();
        EXPECT_TRUE(log.contains(QStringLiteral("Managed to add audio 0")));
        expectSilentMovieKept();
        for (MorvikWidgetAlert* alert : openAlerts())
            alert->firstButton()->click();
        for (RenderedRecord* made : project->rendered())
            QFile::remove(made->filepath());
        advance(1.0);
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
    expectSilentMovieKept();
}

TEST_F(RenderSoundtrack, AMovieThatCannotBeMovedAsideStaysAsItIs)
{
    chooseMarkedSong();
    QDir().mkpath(renderedFolder());
    // A folder where the temporary movie should go cannot be replaced by the movie.
    QDir().mkpath(QDir(renderedFolder()).filePath(QStringLiteral("tempVideoURL.mp4/inside")));
    renderWithSong();
    EXPECT_TRUE(log.contains(QStringLiteral("Error exporting audio")));
    ASSERT_NE(clip(), nullptr);
    EXPECT_TRUE(testing_support::probeMovie(clip()->filepath()).opened);
    EXPECT_EQ(alertTitle(), QStringLiteral("Render Failed"));
    QDir(QDir(renderedFolder()).filePath(QStringLiteral("tempVideoURL.mp4"))).removeRecursively();
}

TEST(RenderAudioMixTimes, OffsetsAreWholeMillisecondsAndTheTailDependsOnTheEnding)
{
    const std::pair<double, qint64> offsets[] = {{2.9999, 2999}, {12.0, 12000}, {0.0, 0}, {-3.0, 0}, {0.0004, 0}};
    for (const auto& [startAt, milliseconds] : offsets)
        EXPECT_EQ(MorvikRenderAudioMix::startOffset(startAt), (MediaTime{milliseconds, 1000})) << startAt;
    EXPECT_EQ(MorvikRenderAudioMix::silentTail(true).seconds(), 2.0);
    EXPECT_EQ(MorvikRenderAudioMix::silentTail(false).seconds(), 1.0);
    EXPECT_EQ(MorvikRenderAudioMix::temporaryMoviePath(QStringLiteral("/r/clip.mov"), QStringLiteral("mov")),
              QStringLiteral("/r/tempVideoURL.mov"));
    EXPECT_EQ(MorvikRenderAudioMix::temporaryMoviePath(QStringLiteral("/r/clip.mp4"), QStringLiteral("mp4")),
              QStringLiteral("/r/tempVideoURL.mp4"));
}

}  // namespace
