#pragma once

#include <QObject>
#include <QUrl>
#include <memory>

class QAudioOutput;
class QMediaPlayer;
class QVideoWidget;
class QWidget;

namespace platform {

// Plays one movie full screen over the app, with a Done button (and Esc) to leave it.
// When playback ends, fails or is left, the screen closes, playbackFinished is emitted
// once, and the player deletes itself.
class FullScreenMoviePlayer : public QObject {
    Q_OBJECT
public:
    explicit FullScreenMoviePlayer(const QUrl& movie, QObject* parent = nullptr);
    ~FullScreenMoviePlayer() override;

    // Starts loading the movie so that play() can start at once.
    void prepareToPlay();
    // Shows the player screen, full screen (over `host`'s window when given).
    void present(QWidget* host);
    void play();
    // Leaves the player as the Done button does.
    void dismiss();
    bool isPresented() const;

signals:
    // The movie could not be played (just before playbackFinished).
    void playbackFailed();
    void playbackFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void fail();
    void finish();

    QUrl m_movie;
    std::unique_ptr<QWidget> m_screen;
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    QVideoWidget* m_video = nullptr;
    bool m_finished = false;
};

}  // namespace platform
