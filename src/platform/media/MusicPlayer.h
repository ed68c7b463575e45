#pragma once

#include "platform/media/MusicLibrary.h"

#include <QObject>

class QAudioOutput;
class QMediaPlayer;

namespace platform {

// The one music player of the application (over QMediaPlayer): a queue of one song,
// play, pause, stop and the playback position. Main thread.
class MusicPlayer : public QObject {
    Q_OBJECT
public:
    enum class PlaybackState { Stopped, Playing, Paused };
    Q_ENUM(PlaybackState)

    static MusicPlayer* applicationMusicPlayer();

    // The collection's last song becomes the queue; playback stops.
    void setQueueWithItemCollection(const MediaItemCollection& collection);
    void play();
    void pause();
    void stop();
    bool isPlaying() const;
    // Seconds into the queued song; 0 when stopped.
    double currentPlaybackTime() const;
    void setCurrentPlaybackTime(double seconds);
    QUrl queuedSong() const;

signals:
    // What the player does, as it reports it: playing, paused, or stopped (by stop(),
    // at the song's end or after an error).
    void playbackStateChanged(platform::MusicPlayer::PlaybackState state);
    // The queued song cannot be played (gone, unreadable); the player has stopped.
    void playbackFailed(const QString& error);

private:
    explicit MusicPlayer(QObject* parent = nullptr);

    QMediaPlayer* m_player;
    QAudioOutput* m_output;
    QString m_failure;  // why the queued song cannot be played; empty while it can
};

}  // namespace platform
