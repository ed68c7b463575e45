#pragma once

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include "capture/MorvikCaptureMenuInterface.h"
#include "capture/MorvikCaptureThreadProtocol.h"
#include "capture/MorvikIntervalWidgetProtocol.h"
#include "capture/MorvikResolutionWidgetProtocol.h"
#include "platform/ui/InterfaceFileAware.h"
#include "widgets/MorvikAlertProtocol.h"

class MorvikCaptureViewController;
class QLabel;

namespace platform {
class ClockAnimation;
}

// The bar of five items over the capture screen's preview: Capture (start, pause,
// resume), the interval, the resolution, Cancel / Stop and More. It starts and stops
// the capture thread, opens the capture panels, refuses what a running capture does
// not allow, shows the interval, the frame count and the elapsed time, listens for
// claps in stop-motion mode, and at the end leaves the screen, throwing away a project
// without frames. A view of "ViewCapture" (class "MorvikCaptureMenu"), whose direct
// children are the five items, each a text label then an icon. Main thread.
class MorvikCaptureMenu : public QWidget,
                          public platform::InterfaceFileAware,
                          public MorvikCaptureMenuInterface,
                          public MorvikCaptureThreadProtocol,
                          public MorvikIntervalWidgetProtocol,
                          public MorvikResolutionWidgetProtocol,
                          public MorvikAlertProtocol {
    Q_OBJECT
public:
    enum Item { CaptureItem = 0, FramesItem = 1, ResolutionItem = 2, CancelItem = 3, MoreItem = 4 };
    static constexpr int itemCount = 5;
    static constexpr int portraitHeight = 60;
    static constexpr int landscapeWidth = 90;
    static constexpr int landscapeItemHeight = 60;
    static constexpr double hideDuration = 0.7;
    static constexpr double showDuration = 0.5;
    static constexpr double startDuration = 0.7;
    static constexpr double clapHintInterval = 5.0;
    static constexpr double clapToastInterval = 1.0;
    static constexpr int smallestLabelPointSize = 6;  // item labels shrink to fit down to this

    explicit MorvikCaptureMenu(QWidget* parent = nullptr);
    ~MorvikCaptureMenu() override;

    // So that "ViewCapture" makes the menu in place of a plain view.
    static void registerInterfaceClass();

    // The screen whose view holds the menu; null while it is in none.
    MorvikCaptureViewController* captureController() const;
    QWidget* item(int index) const;
    QLabel* itemLabel(int index) const;
    QLabel* itemIcon(int index) const;
    // Centres an item's icon and label in its frame and fits the label's text on one
    // line, from the file's point size down to smallestLabelPointSize.
    void layoutItemContent(int index);
    bool isItemHighlighted(int index) const;

    // The unit word of an interval ("sec", "msecs", ...) and the item's text for it.
    static QString intervalLabel(int value, const QString& timeScale);
    // The elapsed-time label's and the capture item's texts for `seconds` of capture.
    static QString elapsedLabel(double seconds, int frames, bool stopMotion);
    static QString elapsedItemLabel(double seconds);

    // Item actions.
    void handleThreadState();
    void showSelectIntervalPopUp();
    void showSelectResolutionPopUp();
    void showMoreSettingsPopUp();
    void cancelOrStop();

    void beginRecordingAudio();

    // The capture menu's interface.
    void changeLabelFromMenu(int item, const QString& text, const QString& imagePath) override;
    bool isStopMotion() const override { return m_isStopMotion; }
    void stopRecordingAudio() override;
    void createErrorAlert(platform::WriteCause cause) override;
    void showCapturePausedAlert(platform::WriteCause cause) override;
    void toggleMenuVisible() override;
    bool isVisible() const override { return m_isVisible; }
    void adjustLayoutToOrientation(int orientation) override;

    // The capture thread's reports.
    void showElapsedMessage(const QString& message) override;
    void didCapturedFrame(int capturedFrames) override;
    void didUpdatedElapsedTime(double captureTotalTime) override;
    void didFinishedCapturing(ProjectRecord* project) override;

    // The panels' reports.
    void intervalSelectedCallback(int value, const QString& timeScale) override;
    void setStopMotionMode(bool stopMotion) override;
    void resolutionSelectedCallback(const QString& resolution) override;
    void alertDismissedWithResponse(int responseCode, int buttonCode) override;

protected:
    void awakeFromInterfaceFile() override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    // The items take the keyboard focus; Space or Return on one runs its action.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void runAction(int index);
    bool refuseWhileCapturing(bool refused, const char* message);
    void setHighlighted(int index, bool highlighted);
    void paintGradient(int index);
    void clapDetected();
    void leaveScreen();
    // The finished capture's project screen, pushed over the capture screen.
    void openProject(ProjectRecord* project);
    // Over the whole capture screen; a panel without a screen to go to is dropped.
    void addToScreen(QWidget* panel);
    QWidget* screenView() const;
    int screenOrientation() const;

    QList<QPointer<QWidget>> m_items;
    QList<bool> m_highlighted;
    bool m_portrait = true;
    bool m_isVisible = false;
    bool m_isStopMotion = false;
    bool m_listening = false;  // this menu began the clap trigger
    QPointer<platform::ClockAnimation> m_slide;
};
