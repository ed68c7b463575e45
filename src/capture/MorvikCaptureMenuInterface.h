#pragma once

#include <QString>

#include "platform/core/WriteCause.h"

// What the capture thread and the capture screen ask of the capture menu, the bar
// of five items over the preview. Implemented by the menu widget (a QObject).
class MorvikCaptureMenuInterface {
public:
    virtual ~MorvikCaptureMenuInterface() = default;

    // Item 0..4 shows `text`; a non-empty `imagePath` also replaces its icon.
    virtual void changeLabelFromMenu(int item, const QString& text, const QString& imagePath) = 0;
    virtual bool isStopMotion() const = 0;
    // Ends the clap trigger of a stop-motion capture.
    virtual void stopRecordingAudio() = 0;
    // The capture-failed alert, in the words of the cause when it is known; its
    // dismissal ends the capture screen.
    virtual void createErrorAlert(platform::WriteCause cause) = 0;
    // The capture has been paused after its last stored frame, since no more can be
    // stored for that cause; the alert leaves the capture paused.
    virtual void showCapturePausedAlert(platform::WriteCause cause) = 0;

    // Slides the menu out of or into view.
    virtual void toggleMenuVisible() = 0;
    // True while the menu is shown (it changes when a slide starts).
    virtual bool isVisible() const = 0;
    // Lays the menu out for an interface orientation (1 to 4).
    virtual void adjustLayoutToOrientation(int orientation) = 0;
};
