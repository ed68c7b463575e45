/*
 * Exports a silent movie with a song mixed under it, then probes and decodes the output to check
 * picture, sound and container. The movies come from the ffmpeg command and the songs from the
 * sound fixtures. The fixture's mix() runs the whole sequence: build the composition, configure
 * the session, export, and keep the error text. Other tests cover failing exports and the volume
 * ramp by itself.
 */
#include "platform/media/CompositionExportSession.h"
#include "support/MovieProbe.h"
#include "support/SoundFixtures.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

using platform::AudioMixRamp;
using platform::CompositionExportSession;
using platform::MediaTime;
using platform::MovieComposition;
using testing_support::decodeSound;

// Needs ffmpeg on the search path. The result is false when the program does not start, runs
// longer than 60 seconds or exits with an error.
bool writeSilentMovie(const QString& path, double seconds)
{
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-hide_banner"), QStringLiteral("-loglevel"), QStringLiteral("error"),
                  QStringLiteral("-y"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
                  QStringLiteral("testsrc=size=160x120:rate=10:duration=%1").arg(seconds), QStringLiteral("-c:v"),
                  QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
    return ffmpeg.waitForFinished(60000) && ffmpeg.exitCode() == 0;
}

class CompositionExportTest : public ::testing::Test {
protected:
    QString path(const QString& name) const { return dir.filePath(name); }

    // Mixes the song under the movie from `startMs`, the volume falling to 0 over
    // [0, rampEnd).
    CompositionExportSession::Status mix(const QString& movie, const QString& song, qint64 startMs, double rampEnd,
                                         const QString& output)
    {
        // The movie's length also bounds the song, so the sound covers the same span as the
        // picture wherever in the song it starts.
        const MediaTime duration = *platform::movieDuration(movie);
        MovieComposition composition;
        EXPECT_TRUE(composition.insertVideoTrack(movie));
        EXPECT_TRUE(composition.insertAudioTrack(song, MediaTime{startMs, 1000}, duration));
        CompositionExportSession session(composition);
        session.setOutputURL(output);
        session.setOutputFileType(CompositionExportSession::fileTypeForPath(output));
        session.setShouldOptimizeForNetworkUse(true);
        // Times are a count and a units-per-second scale, so a rampEnd of 6.0 becomes 6000 / 1000.
        session.setAudioMix(AudioMixRamp{1.0f, 0.0f, MediaTime{0, 1000}, MediaTime{qint64(rampEnd * 1000), 1000}});
        session.exportSynchronously();
        // Kept in the fixture because the session ends with this function and only the status is
        // returned.
        error = session.errorText();
        return session.status();
    }

    QTemporaryDir dir;
    QString error;
};

TEST_F(CompositionExportTest, TheSongLiesUnderThePictureFromTheOffsetInEitherContainer)
{
    testing_support::SongSpec spec;
    spec.seconds = 30;
    // The song enters at 12 s, so a marker at 14 s must be heard 2 s into the movie. The 60 s ramp
    // has then fallen only to 1 - 2 / 60, about 0.97.
    spec.markerAt = 14.0;
    ASSERT_TRUE(testing_support::writeSong(path(QStringLiteral("song.mp3")), spec));
    for (const QString& extension : {QStringLiteral("mp4"), QStringLiteral("mov")}) {
        const QString movie = path(QStringLiteral("silent.") + extension);
        ASSERT_TRUE(writeSilentMovie(movie, 6.0));
        const QString output = path(QStringLiteral("mixed.") + extension);
        // A long ramp keeps the marker loud enough to find.
        ASSERT_EQ(mix(movie, path(QStringLiteral("song.mp3")), 12000, 60.0, output),
                  CompositionExportSession::Status::Completed)
            << error.toStdString();

        const testing_support::MovieInfo info = testing_support::probeMovie(output);
        EXPECT_EQ(info.codec, QStringLiteral("h264"));
        // A major brand has four characters, so the QuickTime one is padded with two spaces.
        EXPECT_EQ(info.majorBrand, extension == QLatin1String("mov") ? QStringLiteral("qt  ") : QStringLiteral("isom"));
        // This is the effect of the network setting in mix(): the index comes ahead of the media
        // data, so playback can begin before the whole file has arrived.
        EXPECT_TRUE(info.indexBeforeData);
        // Equal packets show that the video was copied and not encoded again.
        EXPECT_EQ(testing_support::videoPackets(output), testing_support::videoPackets(movie));

        const testing_support::DecodedSound sound = decodeSound(output);
        EXPECT_EQ(sound.codec, QStringLiteral("aac"));
        EXPECT_EQ(sound.sampleRate, 44100);
        EXPECT_EQ(sound.channels, 2);
        EXPECT_NEAR(sound.seconds(), 6.0, 0.03);
        EXPECT_NEAR(sound.firstLoudAt(0.2), 2.0, 0.01);
    }
}

// Three lengths overlap: the song ends at 5 s, the ramp at 6 s and the movie at 8 s. The sound
// track must still last the full 8 s, filled up with silence.
TEST_F(CompositionExportTest, TheRampEndsInSilenceAndASongThatEndsEarlyIsFollowedBySilence)
{
    testing_support::SongSpec spec;
    spec.seconds = 5;
    spec.tone = true;
    ASSERT_TRUE(testing_support::writeSong(path(QStringLiteral("tone.wav")), spec));
    const QString movie = path(QStringLiteral("silent.mp4"));
    ASSERT_TRUE(writeSilentMovie(movie, 8.0));
    ASSERT_EQ(mix(movie, path(QStringLiteral("tone.wav")), 0, 6.0, path(QStringLiteral("mixed.mp4"))),
              CompositionExportSession::Status::Completed);
    const testing_support::DecodedSound sound = decodeSound(path(QStringLiteral("mixed.mp4")));
    EXPECT_NEAR(sound.seconds(), 8.0, 0.03);
    EXPECT_NEAR(sound.peakBetween(0.0, 0.5), 0.5f, 0.05f);  // full volume at the start
    // At 3 s the ramp stands at 0.5, which halves the tone's peak of 0.5 to 0.25.
    EXPECT_NEAR(sound.peakBetween(2.9, 3.1), 0.25f, 0.04f);  // half way down the ramp
    // The window starts slightly after the ramp's end, so sound that the encoder spreads across
    // the boundary does not count.
    EXPECT_LT(sound.peakBetween(6.05, 8.0), 0.01f);
}

TEST_F(CompositionExportTest, FailuresLeaveTheOutputPathAlone)
{
    const QString movie = path(QStringLiteral("silent.mp4"));
    ASSERT_TRUE(writeSilentMovie(movie, 2.0));
    MovieComposition composition;
    // Both inserts must fail without spoiling the composition, since the same object takes a real
    // movie further down.
    EXPECT_FALSE(composition.insertAudioTrack(path(QStringLiteral("missing.mp3")), MediaTime{0, 1000},
                                              MediaTime{2, 1}));
    EXPECT_FALSE(composition.insertVideoTrack(path(QStringLiteral("missing.mp4"))));

    // A movie that vanishes before the export: nothing is written, the old output stays.
    QFile old(path(QStringLiteral("out.mp4")));
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("previous");
    old.close();
    ASSERT_TRUE(composition.insertVideoTrack(movie));
    // Removed only after the insert has succeeded, so the failure has to come from the export
    // itself.
    QFile::remove(movie);
    CompositionExportSession session(composition);
    session.setOutputURL(old.fileName());
    session.exportSynchronously();
    EXPECT_EQ(session.status(), CompositionExportSession::Status::Failed);
    QFile check(old.fileName());
    ASSERT_TRUE(check.open(QIODevice::ReadOnly));
    EXPECT_EQ(check.readAll(), QByteArray("previous"));
    // A failed export must also clear away the temporary file that belongs to the output path.
    EXPECT_FALSE(QFile::exists(CompositionExportSession::temporaryPathFor(old.fileName())));
}

TEST(AudioMixRamp, VolumeFallsLinearlyOverItsRangeThenHolds)
{
    const AudioMixRamp ramp{1.0f, 0.0f, MediaTime{0, 1}, MediaTime{18, 1}};
    // At 17.99 s the volume is 1 - 17.99 / 18, about 0.000555. From 18 s on the end volume holds.
    const std::pair<double, float> cases[] = {{0.0, 1.0f}, {9.0, 0.5f}, {17.99, 0.000555f}, {18.0, 0.0f}, {20.0, 0.0f}};
    for (const auto& [seconds, volume] : cases)
        EXPECT_NEAR(ramp.volumeAt(seconds), volume, 1e-4) << seconds;
    // A range of no length must give the end volume at once instead of dividing by zero. The extra
    // parentheses keep the macro from splitting its arguments at the commas inside the braces.
    EXPECT_EQ((AudioMixRamp{1.0f, 0.0f, MediaTime{0, 1}, MediaTime{0, 1}}.volumeAt(0.0)), 0.0f);
}

}  // namespace
