/*
 * Wraps a QMediaPlayer and its audio output as a player for one song, translating its states and
 * errors into this class's own signals. A load or playback error is remembered and blocks further
 * play requests until a song is queued again. Positions are converted between seconds here and
 * milliseconds in Qt.
 */
#include "platform/media/MusicPlayer.h"

#include <QAudioOutput>
#include <QCoreApplication>
#include <QMediaPlayer>
#include <cmath>

namespace platform {

// The first call creates the player and fixes its parent, so the application object must exist by
// then.
MusicPlayer* MusicPlayer::applicationMusicPlayer()
{
    // Lives with the application object and goes with it.
    static MusicPlayer* shared = new MusicPlayer(QCoreApplication::instance());
    return shared;
}

MusicPlayer::MusicPlayer(QObject* parent)
    : QObject(parent), m_player(new QMediaPlayer(this)), m_output(new QAudioOutput(this))
{
    m_player->setAudioOutput(m_output);
    connect(m_player, &QMediaPlayer::playbackStateChanged, this, [this](QMediaPlayer::PlaybackState state) {
        emit playbackStateChanged(state == QMediaPlayer::PlayingState  ? PlaybackState::Playing
                                  : state == QMediaPlayer::PausedState ? PlaybackState::Paused
                                                                       : PlaybackState::Stopped);
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error error, const QString& text) {
        if (error == QMediaPlayer::NoError)
            return;
        // Stored before stopping, so a handler that reacts to the state change by calling play()
        // already meets the failure.
        m_failure = text.isEmpty() ? QStringLiteral("the song cannot be played") : text;
        m_player->stop();
        emit playbackFailed(m_failure);
    });
}

void MusicPlayer::setQueueWithItemCollection(const MediaItemCollection& collection)
{
    // An empty collection gives an empty URL, which unloads the current song.
    const QUrl song = collection.isEmpty() ? QUrl() : collection.last().assetURL;
    // A song that failed is loaded again: it may have been put right since.
    if (song == m_player->source() && m_failure.isEmpty())
        return;
    m_player->stop();
    // Cleared before the new source is set, so that an error reported during loading is kept.
    m_failure.clear();
    // QMediaPlayer ignores a source equal to its current one; passing through an empty URL forces
    // a failed song to load again.
    m_player->setSource(QUrl());
    m_player->setSource(song);
}

void MusicPlayer::play()
{
    // The media back end would report playing a song it could not load.
    if (!m_failure.isEmpty()) {
        emit playbackFailed(m_failure);
        return;
    }
    m_player->play();
}

void MusicPlayer::pause()
{
    m_player->pause();
}

void MusicPlayer::stop()
{
    m_player->stop();
}

bool MusicPlayer::isPlaying() const
{
    return m_player->playbackState() == QMediaPlayer::PlayingState;
}

double MusicPlayer::currentPlaybackTime() const
{
    return double(m_player->position()) / 1000.0;
}

void MusicPlayer::setCurrentPlaybackTime(double seconds)
{
    // Negative times become 0 and the rest round to the nearest millisecond: 12.3456 s becomes
    // 12346.
    m_player->setPosition(qint64(std::llround(std::max(0.0, seconds) * 1000.0)));
}

QUrl MusicPlayer::queuedSong() const
{
    return m_player->source();
}

}  // namespace platform
