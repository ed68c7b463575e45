// The soundtrack tab: its class-wide choice, its appearance, the picker, the start bar
// and the preview. The waveform's reading and drawing are in MorvikMusicWaveform.cpp.
#include "project/MorvikMusicViewController.h"

#include "platform/core/Localize.h"
#include "platform/defaults/UserDefaults.h"
#include "platform/dispatch/Timer.h"
#include "platform/media/MusicPlayer.h"
#include "platform/ui/InterfaceOrientation.h"
#include "render/MorvikRenderAudioMix.h"
#include "render/MorvikRenderProjectScreen.h"
#include "util/MorvikGeneralUtils.h"
#include "widgets/MorvikOutletStandIn.h"

#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <cmath>

namespace {

// Class-wide state: one for the whole run.
std::optional<platform::MediaItemCollection> chosenSong;
int startOffset = 0;
QPointer<platform::MusicPlayer> player;
// Whether a preview is wanted, which a pause reported by the player does not change. It outlives
// the tab, so viewWillAppear can resume playing.
bool previewPlaying = false;
QPointer<MorvikMusicViewController> currentTab;

// The Part's frames are for a 320-wide tab; wider tabs keep the margins.
constexpr int kMargin = 20;

QString bundleWaveSample()
{
    return QStringLiteral(":/images/WaveSample.png");
}

}  // namespace

MorvikMusicViewController::MorvikMusicViewController(QObject* parent)
    : platform::ViewController(QStringLiteral("ViewProjectMusic"), parent)
{
    installSoundtrackMix();
}

MorvikMusicViewController::~MorvikMusicViewController()
{
    if (m_picker)
        m_picker->deleteLater();
}

std::optional<platform::MediaItemCollection> MorvikMusicViewController::mediaItem()
{
    return chosenSong;
}

float MorvikMusicViewController::startAt()
{
    return float(startOffset);
}

void MorvikMusicViewController::setStartAt(float seconds)
{
    startOffset = int(seconds);
}

void MorvikMusicViewController::stopAudioPlayer()
{
    chosenSong.reset();
    // The player is stopped before the pointer is dropped, or the song would play on out of reach.
    // The object itself is not deleted, and viewWillAppear takes it again.
    if (player)
        player->stop();
    player = nullptr;
}

void MorvikMusicViewController::pauseAudioPlayer()
{
    if (player)
        player->pause();
}


platform::MusicPlayer* MorvikMusicViewController::audioPlayer()
{
    return player;
}

bool MorvikMusicViewController::isPreviewPlaying()
{
    return previewPlaying;
}

MorvikMusicViewController* MorvikMusicViewController::shownTab()
{
    return currentTab;
}

void MorvikMusicViewController::installSoundtrackMix()
{
    // Static, since install is given its address and it has to last for the rest of the run;
    // further calls install the same object. The lambda reads the choice when it is called, so a
    // song or start changed later needs no new install.
    static MorvikRenderAudioMix mix([]() -> std::optional<MorvikSoundtrackChoice> {
        if (!chosenSong || chosenSong->isEmpty())
            return std::nullopt;
        return MorvikSoundtrackChoice{chosenSong->last().assetURL, double(startAt())};
    });
    MorvikRenderSoundtrack::install(&mix);
}

QString MorvikMusicViewController::minutesSeconds(qint64 seconds)
{
    // Minutes are not carried into hours: 125 gives "02:05" and 3725 gives "62:05".
    return QStringLiteral("%1:%2").arg(seconds / 60, 2, 10, QLatin1Char('0')).arg(seconds % 60, 2, 10, QLatin1Char('0'));
}

void MorvikMusicViewController::viewDidLoad()
{
    // The values are matched to the struct's members by position. Many share a type, so two
    // swapped lines would still compile and put texts in the wrong label. Later code uses these
    // members without testing them for null.
    m_ui = Outlets{
        outletOrStandIn(outlet<QLabel>("firstText"), view(), "firstText"),
        outletOrStandIn(outlet<QLabel>("secText"), view(), "secText"),
        outletOrStandIn(outlet<QLabel>("waveLabel"), view(), "waveLabel"),
        outletOrStandIn(outlet<QLabel>("durationText"), view(), "durationText"),
        outletOrStandIn(outlet<QLabel>("atText"), view(), "atText"),
        outletOrStandIn(outlet<QLabel>("fromText"), view(), "fromText"),
        outletOrStandIn(outlet<QLabel>("toText"), view(), "toText"),
        outletOrStandIn(outlet<QLabel>("checkSpectrumLabel"), view(), "checkSpectrumLabel"),
        outletOrStandIn(outlet<QLabel>("waveImage"), view(), "waveImage"),
        outletOrStandIn(outlet<QPushButton>("playButton"), view(), "playButton"),
        outletOrStandIn(outlet<QPushButton>("stopButton"), view(), "stopButton"),
        outletOrStandIn(outlet<QPushButton>("addButton"), view(), "addButton"),
        outletOrStandIn(outlet<QPushButton>("checkSpectrum"), view(), "checkSpectrum"),
        outletOrStandIn(outlet<QWidget>("waveView"), view(), "waveView"),
        outletOrStandIn(outlet<QWidget>("sliderView"), view(), "sliderView"),
        outletOrStandIn(outlet<QWidget>("positionView"), view(), "positionView"),
        outletOrStandIn(outlet<QWidget>("infoView"), view(), "infoView")
    };
    view()->installEventFilter(this);
    for (QWidget* area : {static_cast<QWidget*>(m_ui.waveImage), m_ui.waveView, m_ui.sliderView})
        area->installEventFilter(this);
    // The arrows move the start bar once Tab reaches it.
    m_ui.sliderView->setFocusPolicy(Qt::StrongFocus);
    // Presses on the mark and the image are the waveform area's.
    m_ui.positionView->setAttribute(Qt::WA_TransparentForMouseEvents);
    // clicked, unlike toggled, is not emitted by setChecked, so code that sets the mark of this
    // button or of checkSpectrum does not run the handler.
    connect(m_ui.playButton, &QPushButton::clicked, this, [this] { playAudio(); });
    connect(m_ui.stopButton, &QPushButton::clicked, this, [this] { stopAudio(); });
    connect(m_ui.addButton, &QPushButton::clicked, this, [this] { startPickingMusic(); });
    connect(m_ui.checkSpectrum, &QPushButton::clicked, this, [this] { toggleCheckSpectrum(); });
}

// Besides the real appearance, picking and removing a song call this to refresh the tab, so each
// step has to bear being repeated: the old timer is ended before a new one starts, and the
// player's signals are connected once.
void MorvikMusicViewController::viewWillAppear(bool animated)
{
    platform::ViewController::viewWillAppear(animated);
    currentTab = this;
    QLabel* checkLabel = m_ui.checkSpectrumLabel;
    m_ui.waveImage->clear();
    checkLabel->setText(platform::localized("analyze spectrum"));
    MorvikGeneralUtils::resizeFontForLabel(checkLabel, 8, 6);
    if (!player)
        player = platform::MusicPlayer::applicationMusicPlayer();
    followPlayer();

    QPushButton* addButton = m_ui.addButton;
    QPushButton* playButton = m_ui.playButton;
    const QList<QWidget*> songViews = {m_ui.infoView, playButton, m_ui.stopButton,
                                       m_ui.sliderView, m_ui.positionView};
    // Set before layoutTab, which chooses its arrangement by it and sizes the bar from
    // m_songDuration.
    m_songShown = chosenSong && !chosenSong->isEmpty();
    if (m_songShown) {
        const platform::MediaItem& song = chosenSong->last();
        m_songDuration = song.playbackDuration;
        m_ui.firstText->setText(QStringLiteral("%1 by %2").arg(song.title, song.artist));
        const qint64 whole = qint64(m_songDuration);
        m_ui.durationText->setText(minutesSeconds(whole));
        addButton->setText(QStringLiteral("  %1").arg(platform::localized("Remove")));
        m_ui.secText->setText(platform::localized("Swipe the sound bar to move the start position"));
        m_ui.waveImage->clear();
        m_ui.waveLabel->setText(platform::localized("spectrum not analyzed"));
        layoutTab();
        resizeSlider();
        for (QWidget* shown : songViews)
            shown->show();
        // The queue has to hold the song before play is asked for; a preview that was running then
        // resumes.
        player->setQueueWithItemCollection(*chosenSong);
        setPlayButtonSelected(previewPlaying);
        if (previewPlaying)
            player->play();
        placeSlider();
        if (m_playbackTimer)
            m_playbackTimer->invalidate();
        m_playbackTimer = platform::Timer::scheduled(playbackTimeInterval, true, this, [this] { checkPlaybackTime(); });
        checkPlaybackTime();
        QPushButton* check = m_ui.checkSpectrum;
        if (platform::UserDefaults::standard().objectForKey(QStringLiteral("readspectrum")).toLongLong() == 1) {
            check->setChecked(true);
            readSpectrumData();
        } else {
            check->setChecked(false);
        }
        check->show();
        checkLabel->show();
    } else {
        for (QWidget* hidden : songViews)
            hidden->hide();
        m_ui.checkSpectrum->hide();
        checkLabel->hide();
        previewPlaying = false;
        m_ui.waveImage->setPixmap(QPixmap(bundleWaveSample()));
        m_ui.waveLabel->setText(platform::localized("spectrum sample"));
        m_ui.secText->setText(platform::localized("Start by tapping Add SoundTrack and select a song"));
        m_ui.firstText->setText(platform::localized("Give your movie a soundtrack from your music"));
        addButton->setText(QStringLiteral("  %1").arg(platform::localized("Add SoundTrack")));
        layoutTab();
    }
}

void MorvikMusicViewController::viewWillDisappear(bool animated)
{
    platform::ViewController::viewWillDisappear(animated);
    // Only the timer stops; the player is left alone, so the preview goes on after the tab is
    // left.
    if (m_playbackTimer)
        m_playbackTimer->invalidate();
    m_playbackTimer = nullptr;
    // Another tab may have appeared already and taken the place; its entry must stay.
    if (currentTab == this)
        currentTab = nullptr;
}

void MorvikMusicViewController::viewDidUnload()
{
    platform::ViewController::viewDidUnload();
    // The next appearance takes the application player again; this one keeps playing.
    player = nullptr;
}

bool MorvikMusicViewController::shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation)
{
    return platform::isPortrait(orientation);
}

void MorvikMusicViewController::layoutTab()
{
    const int width = view()->width();
    const int inner = std::max(0, width - 2 * kMargin);
    QPushButton* addButton = m_ui.addButton;
    QLabel* firstText = m_ui.firstText;
    // With a song the title shares its line with Remove; without, Add SoundTrack sits below.
    if (m_songShown) {
        firstText->setGeometry(kMargin, 8, std::max(0, width - 123), 32);
        addButton->setGeometry(width - 95, 9, 75, 30);
    } else {
        firstText->setGeometry(kMargin, 8, inner, 32);
        addButton->setGeometry(kMargin, 44, 120, 30);
    }
    MorvikGeneralUtils::resizeFontForLabel(firstText, 14, 9);
    const int textTop = m_songShown ? 42 : 80;
    m_ui.secText->setGeometry(kMargin, textTop, inner, 30);
    const int waveTop = textTop + 34;
    // The waveform takes what the other rows leave, within a readable range.
    const int waveHeight = std::clamp(view()->height() - 172, 30, 90);
    QWidget* waveView = m_ui.waveView;
    waveView->setGeometry(kMargin, waveTop, inner, waveHeight);
    m_ui.waveImage->setGeometry(0, 0, inner, waveHeight);
    QWidget* slider = m_ui.sliderView;
    // Just the height is set here; the bar's place and width follow at the end, once the waveform
    // has its new width.
    slider->setGeometry(slider->x(), 0, slider->width(), waveHeight);
    QWidget* mark = m_ui.positionView;
    mark->setGeometry(mark->x(), 0, 2, waveHeight);
    const int checkTop = waveTop + waveHeight + 4;
    m_ui.waveLabel->setGeometry(kMargin, checkTop + 2, inner / 2, 18);
    const int labelWidth = std::min(110, inner / 2 - 26);
    m_ui.checkSpectrumLabel->setGeometry(width - kMargin - labelWidth, checkTop + 2, labelWidth, 18);
    m_ui.checkSpectrum->setGeometry(width - kMargin - labelWidth - 24, checkTop, 22, 22);
    const int infoTop = checkTop + 28;
    m_ui.infoView->setGeometry(kMargin, infoTop, inner, 54);
    m_ui.stopButton->setGeometry(width - kMargin - 44, infoTop + 10, 34, 34);
    m_ui.playButton->setGeometry(width - kMargin - 82, infoTop + 10, 34, 34);
    if (m_songShown) {
        resizeSlider();
        placeSlider();
    }
}

void MorvikMusicViewController::resizeSlider()
{
    const MorvikRenderProjectScreen* screen = m_projectController;
    // Both trim ends belong to the video: 10 to 39 are 30 frames. Without a screen the count is 0.
    const int frames = !screen ? 0
                       : screen->isTrimming() ? screen->trimEndFrame() - screen->trimStartFrame() + 1
                                              : int(screen->framesArray().size());
    const float fps = platform::UserDefaults::standard().stringForKey(QStringLiteral("renderfps")).toFloat();
    // A rate that is missing or not a number reads as 0 and gives length 0 instead of a division
    // by zero.
    m_videoLength = fps > 0 ? double(float(frames) / fps) : 0.0;
    QWidget* waveView = m_ui.waveView;
    QWidget* slider = m_ui.sliderView;
    // The bar is to the waveform as the video is to the song: 300 frames at 25 per second last 12
    // seconds, which in a song of 240 seconds and a waveform 280 wide is 14 pixels. With no known
    // duration the bar fills the waveform.
    const int width = m_songDuration > 0 ? int(m_videoLength / m_songDuration * waveView->width()) : waveView->width();
    slider->setGeometry(slider->x(), slider->y(), width, slider->height());
}

void MorvikMusicViewController::placeSlider()
{
    QWidget* slider = m_ui.sliderView;
    const int width = m_ui.waveView->width();
    const int x = m_songDuration > 0 ? int(double(startOffset) / m_songDuration * width) : 0;
    slider->move(x, slider->y());
}

int MorvikMusicViewController::sliderRoom() const
{
    // Zero or negative when the video is as long as the song or longer; the callers allow for
    // that.
    return m_ui.waveView->width() - m_ui.sliderView->width();
}

int MorvikMusicViewController::offsetForSliderAt(int barX) const
{
    const int room = sliderRoom();
    const double fraction = room > 0 ? double(barX) / room : 0.0;
    // The far right stands for the last start at which the video still fits: with 240 and 12
    // seconds that is 228, so pixel 133 of a room of 266 gives 114. A video longer than the song
    // would give less than 0, and the start stays 0.
    const double offset = std::trunc(fraction * (double(qint64(m_songDuration)) - m_videoLength));
    return offset > 0 ? int(offset) : 0;
}

void MorvikMusicViewController::moveSliderTo(int x)
{
    QWidget* slider = m_ui.sliderView;
    const int room = sliderRoom();
    const int barX = x < 0 ? 0 : (x > room ? room : x);
    slider->move(std::max(0, barX), slider->y());
    QWidget* mark = m_ui.positionView;
    mark->move(slider->x(), mark->y());
    // The start is worked out from where the bar ended up, not from x, so it keeps to the clamped
    // range. The callers move the player, at the end of a drag rather than at each pixel.
    startOffset = offsetForSliderAt(slider->x());
    checkPlaybackTime();
}

void MorvikMusicViewController::stepSlider(int direction)
{
    // Pixel by pixel until the start moves by a second, as far as a drag could go.
    const int room = sliderRoom();
    const int from = startOffset;
    int x = m_ui.sliderView->x();
    // One pixel can be worth less than a second: with 228 seconds over 266 pixels, the first step
    // from 0 gives 0.86 and is cut to 0, the second gives 1.71 and makes 1. At either end the loop
    // stops and the start may stay as it is.
    while (x + direction >= 0 && x + direction <= room) {
        x += direction;
        if (offsetForSliderAt(x) != from)
            break;
    }
    moveSliderTo(x);
    // Then the player starts there, as when a drag ends.
    if (player)
        player->setCurrentPlaybackTime(startOffset);
}

void MorvikMusicViewController::setPlayButtonSelected(bool selected)
{
    m_ui.playButton->setChecked(selected);
}

// The Play button shows what the player reports, not what was asked of it: a song that
// cannot be played never shows as playing.
void MorvikMusicViewController::followPlayer()
{
    connect(player, &platform::MusicPlayer::playbackStateChanged, this, &MorvikMusicViewController::playerStateChanged,
            Qt::UniqueConnection);
    connect(player, &platform::MusicPlayer::playbackFailed, this, &MorvikMusicViewController::playerFailed,
            Qt::UniqueConnection);
}

void MorvikMusicViewController::playerStateChanged(platform::MusicPlayer::PlaybackState state)
{
    using State = platform::MusicPlayer::PlaybackState;
    setPlayButtonSelected(state == State::Playing);
    // A pause (a starting render's) keeps the preview for the next visit; a stop ends it.
    if (state == State::Stopped)
        previewPlaying = false;
}

void MorvikMusicViewController::playerFailed(const QString& error)
{
    previewPlaying = false;
    setPlayButtonSelected(false);
    if (m_songShown)
        m_ui.secText->setText(platform::localized("This song cannot be played: %1").arg(error));
}

void MorvikMusicViewController::playAudio()
{
    if (!player) {
        setPlayButtonSelected(false);
        return;
    }
    if (previewPlaying) {
        setPlayButtonSelected(false);
        // A pause keeps the position, so the next press goes on from there; stopAudio is the way
        // to end the preview.
        player->pause();
        previewPlaying = false;
    } else {
        setPlayButtonSelected(true);
        // Set first: the player may answer at once that it cannot play.
        previewPlaying = true;
        player->play();
    }
}

void MorvikMusicViewController::stopAudio()
{
    if (!player)
        return;
    player->stop();
    previewPlaying = false;
    setPlayButtonSelected(false);
}

void MorvikMusicViewController::checkPlaybackTime()
{
    const double t = player ? player->currentPlaybackTime() : 0.0;
    // Plays the video's stretch of the song in a loop: with a start of 60 and a video of 12
    // seconds the mark follows the time up to 72, then the player goes back to 60. At 66 seconds
    // of 240 the mark stands at pixel 77 of 280. A time of 0 leaves the mark where it is.
    const double end = startOffset + m_videoLength;
    if (t != 0) {
        if (t < end) {
            QWidget* mark = m_ui.positionView;
            const int x = m_songDuration > 0 ? int(t / m_songDuration * m_ui.waveView->width()) : 0;
            mark->move(x, mark->y());
        } else if (player) {
            player->setCurrentPlaybackTime(startOffset);
        }
    }
    m_ui.fromText->setText(minutesSeconds(startOffset));
    m_ui.atText->setText(minutesSeconds(qint64(t)));
    const qint64 wholeDuration = qint64(m_songDuration);
    // The end shown stops at the song's own: a start of 235 with 12 seconds would be 247, but a
    // song of 240 shows "04:00".
    m_ui.toText->setText(end < double(wholeDuration) ? minutesSeconds(qint64(std::trunc(end)))
                                                                  : minutesSeconds(wholeDuration));
}

void MorvikMusicViewController::startPickingMusic()
{
    // The button reads Remove while a song is chosen, so the same press clears it. The choice has
    // to be gone before viewWillAppear, which then draws the tab without a song and takes the
    // player again.
    if (chosenSong) {
        stopAudioPlayer();
        nillSpectrumImage();
        viewWillAppear(false);
        return;
    }
    if (m_picker)
        return;
    auto* picker = new platform::MediaPickerController;
    picker->setPrompt(platform::localized("Select a SoundTrack"));
    picker->setDelegate(this);
    picker->presentOver(view(), true);
    m_picker = picker;
}

void MorvikMusicViewController::mediaPickerDidPickMediaItems(platform::MediaPickerController* picker,
                                                             const platform::MediaItemCollection& items)
{
    // All three are set before viewWillAppear reads them: the old start belonged to another song,
    // and a new song waits for Play instead of starting by itself.
    chosenSong = items;
    startOffset = 0;
    previewPlaying = false;
    picker->dismiss(true);
    viewWillAppear(false);
}

void MorvikMusicViewController::mediaPickerDidCancel(platform::MediaPickerController* picker)
{
    picker->dismiss(true);
}

bool MorvikMusicViewController::closeWhatIsOpen()
{
    if (platform::MediaPickerController* open = m_picker; open && !open->isDismissing()) {
        // Goes through the picker's own Cancel button, so closing takes the same path as a press
        // on it. One already on its way out is left alone and the base class is asked instead.
        open->cancelButton()->click();
        return true;
    }
    return platform::ViewController::closeWhatIsOpen();
}

bool MorvikMusicViewController::handleWaveTouch(QObject* watched, QEvent* event)
{
    if (!m_songShown)
        return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    QWidget* waveView = m_ui.waveView;
    // Taken from the global position, because an event on the bar has coordinates relative to the
    // bar, which moves during the drag.
    const int x = int(waveView->mapFromGlobal(mouse->globalPosition()).x());
    switch (event->type()) {
    case QEvent::MouseButtonPress:
        if (watched == m_ui.sliderView) {
            // A press on the bar does not move it yet; elsewhere on the waveform the bar's left
            // edge jumps to the press, and the drag goes on from there.
            m_sliderDragged = true;
        } else {
            moveSliderTo(x);
            if (player)
                player->setCurrentPlaybackTime(startOffset);
            m_sliderDragged = true;
        }
        return true;
    case QEvent::MouseMove:
        if (m_sliderDragged)
            moveSliderTo(x);
        return m_sliderDragged;
    case QEvent::MouseButtonRelease:
        if (m_sliderDragged && player)
            player->setCurrentPlaybackTime(startOffset);
        m_sliderDragged = false;
        return true;
    default:
        return false;
    }
}

bool MorvikMusicViewController::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == view() && event->type() == QEvent::Resize) {
        layoutTab();
    } else if (watched == m_ui.sliderView && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Left || key == Qt::Key_Right) {
            // Other keys fall through, so Tab still leaves the bar.
            stepSlider(key == Qt::Key_Left ? -1 : 1);
            return true;
        }
    } else if (watched != view() && (event->type() == QEvent::MouseButtonPress ||
                                     event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease)) {
        // Only the three areas given this filter in viewDidLoad get here; handleWaveTouch casts to
        // a mouse event and relies on the type test above.
        if (handleWaveTouch(watched, event))
            return true;
    }
    return platform::ViewController::eventFilter(watched, event);
}
