/*
 * Plays short movies in the full-screen player and checks that playback finishes exactly once,
 * whether by reaching the end, by failing, or by being dismissed. Each test attaches a signal spy
 * before presenting and playing, so that an early signal is not missed. The player deletes itself
 * through the event loop after it closes, which is why no test deletes it.
 */
#include "platform/core/Log.h"
#include "platform/media/FullScreenMoviePlayer.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>

namespace {

// A real one-second H.264 movie, written by the ffmpeg command.
QString writeMovie(const testing_support::ScratchDir& dir)
{
    const QString path = dir.filePath(QStringLiteral("clip.mp4"));
    QProcess ffmpeg;
    ffmpeg.start(QStringLiteral("ffmpeg"),
                 {QStringLiteral("-loglevel"), QStringLiteral("error"), QStringLiteral("-y"), QStringLiteral("-f"),
                  QStringLiteral("lavfi"), QStringLiteral("-i"), QStringLiteral("testsrc=duration=1:size=160x120:rate=10"),
                  QStringLiteral("-c:v"), QStringLiteral("libx264"), QStringLiteral("-pix_fmt"), QStringLiteral("yuv420p"), path});
    EXPECT_TRUE(ffmpeg.waitForFinished(30000));
    EXPECT_EQ(ffmpeg.exitCode(), 0);
    return path;
}

TEST(FullScreenMoviePlayer, PlaysToTheEndThenClosesItself)
{
    testing_support::ScratchDir dir;
    // The QPointer turns null once the player is destroyed, which lets the test observe the
    // deletion without touching a dead object.
    QPointer<platform::FullScreenMoviePlayer> player = new platform::FullScreenMoviePlayer(QUrl::fromLocalFile(writeMovie(dir)));
    QSignalSpy finished(player.data(), &platform::FullScreenMoviePlayer::playbackFinished);
    player->prepareToPlay();
    player->present(nullptr);
    EXPECT_TRUE(player->isPresented());
    player->play();
    // wait() runs the event loop that playback depends on, and gives up after 30 seconds.
    ASSERT_TRUE(finished.wait(30000));
    EXPECT_FALSE(player->isPresented());
    // Deferred deletions are delivered only from a suitable event loop or by an explicit request
    // such as this one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(player.isNull());
    EXPECT_EQ(finished.count(), 1);
}

TEST(FullScreenMoviePlayer, AMovieThatCannotPlayEndsThePlayback)
{
    testing_support::ScratchDir dir;
    QFile notAMovie(dir.filePath(QStringLiteral("broken.mp4")));
    ASSERT_TRUE(notAMovie.open(QIODevice::WriteOnly));
    notAMovie.write("this is not a movie");
    notAMovie.close();

    // Installed before the player exists, so that messages from loading are captured as well.
    platform::LogCapture log;
    auto* player = new platform::FullScreenMoviePlayer(QUrl::fromLocalFile(notAMovie.fileName()));
    QSignalSpy finished(player, &platform::FullScreenMoviePlayer::playbackFinished);
    player->present(nullptr);
    player->play();
    ASSERT_TRUE(finished.wait(30000));
    bool logged = false;
    for (const QString& line : log.lines())
        logged = logged || line.startsWith(QStringLiteral("Movie"));
    EXPECT_TRUE(logged);
}

TEST(FullScreenMoviePlayer, DoneEndsThePlaybackOnce)
{
    testing_support::ScratchDir dir;
    auto* player = new platform::FullScreenMoviePlayer(QUrl::fromLocalFile(writeMovie(dir)));
    QSignalSpy finished(player, &platform::FullScreenMoviePlayer::playbackFinished);
    player->present(nullptr);
    player->play();
    player->dismiss();
    // The second call must send no further signal. It also relies on deletion being deferred: the
    // player still has to exist here and for the isPresented() check.
    player->dismiss();
    EXPECT_EQ(finished.count(), 1);
    EXPECT_FALSE(player->isPresented());
}

}  // namespace
