/*
 * Shows a movie in a window of its own and funnels each way out of it into finish(). The Done
 * button, Esc, closing the window, the end of the movie and playback errors all lead there, and
 * m_finished lets only the first one act. The event filter on the screen widget is what catches
 * Esc and the close request.
 */
#include "platform/media/FullScreenMoviePlayer.h"

#include "platform/core/Localize.h"
#include "platform/core/Log.h"

#include <QAudioOutput>
#include <QKeyEvent>
#include <QMediaPlayer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QVideoWidget>

namespace platform {

FullScreenMoviePlayer::FullScreenMoviePlayer(const QUrl& movie, QObject* parent) : QObject(parent), m_movie(movie)
{
    // The screen has no parent widget, so it is a top-level window and its lifetime rests on the
    // unique_ptr. The button and video widget belong to it through Qt's parent ownership.
    m_screen = std::make_unique<QWidget>();
    m_screen->setStyleSheet(QStringLiteral("background: black;"));
    m_screen->installEventFilter(this);

    auto* layout = new QVBoxLayout(m_screen.get());
    layout->setContentsMargins(0, 0, 0, 0);
    auto* done = new QPushButton(localized("Done"), m_screen.get());
    done->setObjectName(QStringLiteral("doneButton"));
    done->setStyleSheet(QStringLiteral("color: white; padding: 6px 14px; border: 1px solid #666; border-radius: 6px;"));
    layout->addWidget(done, 0, Qt::AlignLeft | Qt::AlignTop);
    m_video = new QVideoWidget(m_screen.get());
    layout->addWidget(m_video, 1);

    m_player = new QMediaPlayer(this);
    m_audio = new QAudioOutput(this);
    m_player->setAudioOutput(m_audio);
    m_player->setVideoOutput(m_video);

    connect(done, &QPushButton::clicked, this, &FullScreenMoviePlayer::dismiss);
    // A bad file may be reported both here and through errorOccurred; the m_finished test in
    // fail() keeps the second report silent.
    connect(m_player, &QMediaPlayer::mediaStatusChanged, this, [this](QMediaPlayer::MediaStatus status) {
        if (status == QMediaPlayer::EndOfMedia)
            finish();
        else if (status == QMediaPlayer::InvalidMedia) {
            log(QStringLiteral("Movie cannot be played: %1").arg(m_movie.toString()));
            fail();
        }
    });
    connect(m_player, &QMediaPlayer::errorOccurred, this, [this](QMediaPlayer::Error, const QString& message) {
        log(QStringLiteral("Movie playback failed: %1: %2").arg(m_movie.toString(), message));
        fail();
    });
}

FullScreenMoviePlayer::~FullScreenMoviePlayer() = default;

void FullScreenMoviePlayer::prepareToPlay()
{
    // Setting the source again would restart loading, so play() after an earlier prepareToPlay()
    // keeps what is already loaded.
    if (m_player->source() != m_movie)
        m_player->setSource(m_movie);
}

void FullScreenMoviePlayer::present(QWidget* host)
{
    // The geometry is set before going full screen so that the window starts out where the host's
    // window is.
    if (QWidget* window = host ? host->window() : nullptr)
        m_screen->setGeometry(window->geometry());
    m_screen->showFullScreen();
    m_screen->raise();
    m_screen->activateWindow();
}

void FullScreenMoviePlayer::play()
{
    prepareToPlay();
    m_player->play();
}

void FullScreenMoviePlayer::dismiss()
{
    finish();
}

bool FullScreenMoviePlayer::isPresented() const
{
    return m_screen->isVisible();
}

bool FullScreenMoviePlayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_screen.get() && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
        dismiss();
        return true;
    }
    // The event still goes on to the base class, so the window closes normally after the player
    // has finished.
    if (watched == m_screen.get() && event->type() == QEvent::Close && !m_finished) {
        finish();
    }
    return QObject::eventFilter(watched, event);
}

void FullScreenMoviePlayer::fail()
{
    // A listener may call dismiss() from this signal; the finish() below then returns at once.
    if (!m_finished)
        emit playbackFailed();
    finish();
}

void FullScreenMoviePlayer::finish()
{
    if (m_finished)
        return;
    // Set before anything else because stop(), hide() and the signal's listeners can lead back
    // into this function.
    m_finished = true;
    m_player->stop();
    m_screen->hide();
    emit playbackFinished();
    // Deletion is deferred because the call may come from a signal of the player or button, or
    // from the event filter, whose code is still running on these objects. Owners must drop their
    // pointer once playbackFinished arrives.
    deleteLater();
}

}  // namespace platform
