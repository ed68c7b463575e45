#pragma once

#include "platform/media/MusicLibrary.h"
#include "platform/media/MusicPlayer.h"
#include "platform/media/picker/MediaPickerController.h"
#include "platform/ui/ViewController.h"

#include <QImage>
#include <QPointer>
#include <optional>

class MorvikRenderProjectScreen;
class QLabel;
class QPushButton;

namespace platform {
class Timer;
}

// The project screen's soundtrack tab: one song of the music library as the movie's
// soundtrack, and where in the song the movie starts. A bar as long as the movie
// (against the song) slides over the song's waveform; the preview loops over exactly
// the part of the song the movie will use. The song, the start offset, the preview
// player and the waveform image are class-wide: they outlive the tab (made anew each
// time tab 3 is chosen) and are read by the render. Main thread.
class MorvikMusicViewController : public platform::ViewController, private platform::MediaPickerControllerDelegate {
    Q_OBJECT
public:
    static constexpr double playbackTimeInterval = 1.0;

    // Loads "ViewProjectMusic".
    explicit MorvikMusicViewController(QObject* parent = nullptr);
    ~MorvikMusicViewController() override;

    // Class-wide choice. The song is the collection's last item.
    static std::optional<platform::MediaItemCollection> mediaItem();
    static float startAt();
    // Keeps the integer part.
    static void setStartAt(float seconds);
    // Forgets the song, then stops and drops the player.
    static void stopAudioPlayer();
    static void pauseAudioPlayer();
    static void nillSpectrumImage();
    static QImage spectrumImage();
    static platform::MusicPlayer* audioPlayer();
    static bool isPreviewPlaying();
    // The tab shown now, if any.
    static MorvikMusicViewController* shownTab();
    // The render's soundtrack pass, reading the choice above; installed once.
    static void installSoundtrackMix();

    // Set before the view loads; not kept alive by the tab.
    MorvikRenderProjectScreen* projectController() const { return m_projectController; }
    void setProjectController(MorvikRenderProjectScreen* controller) { m_projectController = controller; }

    // Actions.
    void playAudio();
    void stopAudio();
    void startPickingMusic();
    void toggleCheckSpectrum();

    void checkPlaybackTime();
    // `x` in the waveform area's coordinates.
    void moveSliderTo(int x);
    // Left (-1) or Right (1): the start a second earlier or later where the bar allows.
    void stepSlider(int direction);
    void resizeSlider();
    void readSpectrumData();
    void showAudioSpectrumProgress();

    // The outlets of "ViewProjectMusic"; a missing one is a hidden stand-in.
    struct Outlets {
        QLabel *firstText, *secText, *waveLabel, *durationText, *atText, *fromText, *toText, *checkSpectrumLabel,
            *waveImage;
        QPushButton *playButton, *stopButton, *addButton, *checkSpectrum;
        QWidget *waveView, *sliderView, *positionView, *infoView;
    };
    const Outlets& ui() const { return m_ui; }

    // The open picker, if any.
    platform::MediaPickerController* picker() const { return m_picker; }
    // Seconds of movie, without the ending clip.
    double videoLength() const { return m_videoLength; }
    double songDuration() const { return m_songDuration; }
    bool isSliderDragged() const { return m_sliderDragged; }

    // The waveform of `values` (one per block) in white 0.68 at alpha 0.95, one line a
    // column; 480 × 90 pixels on a screen of ratio 2, else 240 × 45.
    static QSize waveformSize(double devicePixelRatio);
    static QImage drawWaveform(const QList<float>& values, QSize size);
    // "mm:ss".
    static QString minutesSeconds(qint64 seconds);

    // The reader's reports, on the main thread.
    static void finishedExtractingAudio(bool success);
    static void resultFloatsArray(const QList<float>& values);
    static void readingEndedWithoutResult();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;
    // Escape and Alt+Left cancel an open picker as its Cancel does.
    bool closeWhatIsOpen() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void mediaPickerDidPickMediaItems(platform::MediaPickerController* picker,
                                      const platform::MediaItemCollection& items) override;
    void mediaPickerDidCancel(platform::MediaPickerController* picker) override;

    void layoutTab();
    void placeSlider();
    int sliderRoom() const;
    int offsetForSliderAt(int barX) const;
    void showWaveformImage(const QImage& image);
    void setPlayButtonSelected(bool selected);
    void followPlayer();
    void playerStateChanged(platform::MusicPlayer::PlaybackState state);
    void playerFailed(const QString& error);
    bool handleWaveTouch(QObject* watched, QEvent* event);

    Outlets m_ui{};
    MorvikRenderProjectScreen* m_projectController = nullptr;
    QPointer<platform::MediaPickerController> m_picker;
    QPointer<platform::Timer> m_playbackTimer;
    double m_songDuration = 0;
    double m_videoLength = 0;
    bool m_sliderDragged = false;
    bool m_songShown = false;
    bool m_firstTextNarrow = false;
};
