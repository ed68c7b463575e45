#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "platform/device/SleepWatcher.h"
#include "platform/ui/ViewController.h"
#include "project/MorvikProjectViewController.h"
#include "render/MorvikRenderTab.h"
#include "widgets/MorvikAlertProtocol.h"

class MorvikRenderThread;
class QAbstractButton;
class QLabel;
class QLineEdit;
class QSlider;

// The render tab of the project screen: what a render will use (format, resolution,
// quality, frame rate) and make (range, duration), the frame-rate slider, the movie's
// name, the copy to the photo library, the settings screen and the render button. It
// starts one render at a time and is the delegate of the render's progress panel.
// Main thread.
class MorvikRenderViewController : public platform::ViewController,
                                   public MorvikRenderTab,
                                   public MorvikAlertProtocol {
    Q_OBJECT
public:
    static constexpr int nameLimit = 16;  // a name is shorter than this
    static constexpr int renderProgressCode = 10;

    // Loads "ViewProjectRender".
    explicit MorvikRenderViewController(QObject* parent = nullptr);
    ~MorvikRenderViewController() override;

    MorvikProjectViewController* projectController() const override { return m_projectController.data(); }
    void setProjectController(MorvikProjectViewController* controller) { m_projectController = controller; }
    QString filenameInputText() const override;
    bool isCameraRollCheckSelected() const override;
    // The render last started here; none before the first.
    MorvikRenderThread* renderThread() const { return m_renderThread.get(); }

    QLineEdit* filenameInput() const;
    QAbstractButton* cameraRollCheck() const;
    QSlider* slider() const;
    // The slider's position in frames per second (the slider moves in hundredths).
    double sliderValue() const;
    void setSliderValue(double framesPerSecond);

    // Class-level: the frame rate shown, the frame count rendered, the last known
    // copy-to-photo-library choice.
    static int shownFrameRate();
    static int renderFrameCount();
    static bool rememberedCameraRoll();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(platform::InterfaceOrientation orientation) override;

    void updateRangeText();
    // The name field: Return gives up the keyboard; a change is allowed only while the
    // name stays shorter than nameLimit characters.
    bool textFieldShouldReturn();
    static bool textFieldShouldChangeCharacters(int currentLength, int replacedLength, int replacementLength);

    void sliderChangedHandler();
    void sliderFinishedSliding();
    void toggleCameraRoll();
    void adjustSettingsHandler();
    void renderEvent();
    void showCopyRollAlert();
    void alertDismissedWithResponse(int responseCode, int buttonCode) override;
    void progressDismissedWithCode(int progressCode, int buttonCode) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void connectControls();
    void setLabel(const char* outletName, const QString& text) const;
    void showDuration(int frameRate, bool lookedUp);
    void storeCameraRoll(bool on);

    QPointer<MorvikProjectViewController> m_projectController;
    // Compared only: their events may come while the views are torn down.
    QWidget* m_filteredRangeRow = nullptr;
    std::unique_ptr<MorvikRenderThread> m_renderThread;
    platform::SleepWatcher::DelayToken m_sleepDelay;
};
