#pragma once

#include <QImage>
#include <QList>
#include <QPointer>
#include <QUrl>
#include <memory>

#include "platform/ui/ViewController.h"
#include "render/MorvikRenderProjectScreen.h"

class FrameRecord;
class MorvikLayerView;
class ProjectRecord;
class QAbstractButton;
class QLabel;
class QProgressBar;
class QPushButton;
class QScrollArea;
struct MorvikSequenceState;

// The screen of one stored project: its frames played as a moving sequence in the
// upper half (play and pause, steps, a position bar), one of five tab screens in the
// lower half, each made anew when its tab is chosen. The editing state (trimmed range,
// looping) lives as long as the screen; nothing of it is stored. One project screen
// exists at a time. Main thread, but for the playback thread it starts.
class MorvikProjectViewController : public platform::ViewController, public MorvikRenderProjectScreen {
    Q_OBJECT
public:
    enum Tab { InfoTab = 0, TrimTab = 1, EffectsTab = 2, SoundtrackTab = 3, RenderTab = 4 };
    // Control button tags.
    enum Control { StepBack = -1, PlayPause = 0, StepForward = 1 };
    static constexpr double controlsSlideDuration = 0.5;

    // Loads "ViewProject".
    explicit MorvikProjectViewController(QObject* parent = nullptr);
    ~MorvikProjectViewController() override;

    // Set before the view loads.
    ProjectRecord* projectData() const { return m_projectData; }
    void setProjectData(ProjectRecord* project);

    // The project's frames in capture order, taken when the view loads.
    QList<FrameRecord*> framesArray() const override { return m_framesArray; }
    bool isTrimming() const override;
    void setIsTrimming(bool trimming);
    int trimStartFrame() const override;
    void setTrimStartFrame(int frame);
    int trimEndFrame() const override;
    void setTrimEndFrame(int frame);
    bool isLooping() const;
    void setIsLooping(bool looping);
    bool isSequencePlaying() const;
    int currentSequenceIndex() const;
    void setCurrentSequenceIndex(int index);
    // The file of the frame last handed to the preview.
    QUrl currentFrameLocation() const;
    // The current frame has reached the preview (or could not be shown).
    bool isFrameDrawn() const;
    bool controlsShown() const { return m_controlsShown; }

    // The screen of the selected tab; none before the first tab is chosen.
    platform::ViewController* contentController() const { return m_contentController.data(); }
    int lastTabIndex() const { return m_lastTabIndex; }

    QWidget* view() const override;
    MorvikLayerView* previewImage() const;
    QProgressBar* previewProgress() const;
    QWidget* previewContainer() const;
    QWidget* projectTabs() const;
    QScrollArea* projectContainer() const;
    QWidget* controlsContainer() const;
    QPushButton* backItem() const;
    QLabel* navItem() const;
    QWidget* portraitView() const;
    QList<QAbstractButton*> tabButtons() const;
    QAbstractButton* controlButton(int tag) const;

    // Selects the tab whose tag the button carries.
    void menuTappedHandler(QAbstractButton* button);
    // By the button's tag: step back, play or pause, step forward.
    void startImageSequence(QAbstractButton* button);
    // The back button's steps: the effect and the song are forgotten, then back home
    // after a capture, else back one screen. Escape and Alt+Left take the same steps.
    void backButtonHandler();
    bool goBack() override;
    void animateControlsContainer(bool hide);
    // Stops playback if it runs and shows the play icon.
    void pauseSequenceThread();
    // Hands one frame to the preview; decoded on the calling thread.
    void updateImageFrameBuffer(const QUrl& location);
    void reloadCurrentImage();

    // The main-thread end of a frame's hand-over: filters it by `effect` and shows it.
    void showPreviewFrame(QImage& thumbnail, int effect);
    // Playback reached the end of its range without looping.
    void sequenceEnded();
    // A press on the preview image.
    void touchesBegan();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    void viewDidUnload() override;
    void didReceiveMemoryWarning() override;
    void willRotateToInterfaceOrientation(platform::InterfaceOrientation orientation, double duration) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void step(int direction);
    void startPlayback();
    void showPlayIcon(bool play);
    void removeContentController();
    // Orientation-dependent state: the hint, the title, the name field's keyboard.
    void applyOrientation(platform::InterfaceOrientation orientation);
    // Every frame of the screen from the view's size.
    void layoutViews();
    void layoutTitle(int width);
    void layoutControls();
    bool belowIsCaptureScreen() const;

    ProjectRecord* m_projectData = nullptr;
    QList<FrameRecord*> m_framesArray;
    std::shared_ptr<MorvikSequenceState> m_sequence;
    QPointer<platform::ViewController> m_contentController;
    QPointer<QAbstractButton> m_selectedTabButton;
    int m_lastTabIndex = 0;
    bool m_controlsShown = true;
    bool m_shownInPortrait = false;
    bool m_appeared = false;  // from viewDidAppear to viewDidDisappear
    // The views this screen filters events of, kept apart from the outlet lookup, which
    // must not run while a view is being torn down.
    QWidget* m_filteredView = nullptr;
    QWidget* m_filteredPreview = nullptr;
    QString m_playIconPath;
    QString m_pauseIconPath;
};
