/*
 * Turns calls from the capture thread and screen into plain public data that a test can read
 * afterwards. Notifications are appended to lists or counted, so both their order and repeats
 * survive. Questions are answered from stopMotion and menuVisible, which a test may set
 * beforehand; toggling also changes the latter.
 */
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "capture/MorvikCaptureMenuInterface.h"
#include "capture/MorvikCaptureThreadProtocol.h"
#include "platform/dispatch/Clock.h"

class ProjectRecord;

namespace capture_testing {

// Stands in for the capture menu (also inside "ViewCapture", once registered under
// its class name): what the thread and the screen report and ask, in order.
class RecordingMenu : public QWidget, public MorvikCaptureThreadProtocol, public MorvikCaptureMenuInterface {
    Q_OBJECT
public:
    explicit RecordingMenu(QWidget* parent = nullptr) : QWidget(parent) {}

    struct Label {
        int item;
        QString text;
        QString imagePath;
    };

    void showElapsedMessage(const QString& message) override { elapsedMessages.append(message); }
    void didCapturedFrame(int capturedFrames) override { framesReported.append(capturedFrames); }
    void didUpdatedElapsedTime(double seconds) override { elapsedTimes.append(seconds); }
    void didFinishedCapturing(ProjectRecord* project) override
    {
        // Only the pointer is kept, without ownership, so the record must outlive any test code
        // that follows it.
        finished.append(project);
        // Taken from the current clock, so under a ManualClock this is simulated time. A later
        // finish overwrites it, while the list above keeps growing.
        finishedAt = platform::Clock::current().now();
    }

    void changeLabelFromMenu(int item, const QString& text, const QString& imagePath) override
    {
        labels.append({item, text, imagePath});
    }
    bool isStopMotion() const override { return stopMotion; }
    void stopRecordingAudio() override { ++audioStops; }
    void createErrorAlert(platform::WriteCause cause) override
    {
        ++errorAlerts;
        errorCauses.append(cause);
    }
    void showCapturePausedAlert(platform::WriteCause cause) override { pausedAlerts.append(cause); }
    void toggleMenuVisible() override
    {
        // Flips the flag only; the widget itself is neither shown nor hidden.
        menuVisible = !menuVisible;
        ++toggles;
    }
    // QWidget::isVisible is not virtual, so a call through a QWidget pointer still reports the
    // widget's real state and not this flag.
    bool isVisible() const override { return menuVisible; }
    // The last text shown on an item; empty when it never got one.
    QString labelOf(int item) const
    {
        // Goes from newest to oldest: after texts "a" and then "b" for one item, "b" is found
        // first. The signed index lets the loop end at -1, also for an empty list.
        for (qsizetype i = labels.size() - 1; i >= 0; --i)
            if (labels[i].item == item)
                return labels[i].text;
        return {};
    }
    void adjustLayoutToOrientation(int orientation) override { layouts.append(orientation); }

    QStringList elapsedMessages;
    QList<int> framesReported;
    QList<double> elapsedTimes;
    QList<ProjectRecord*> finished;
    // Negative until the first finish is reported.
    double finishedAt = -1;
    QList<Label> labels;
    bool stopMotion = false;
    int audioStops = 0;
    int errorAlerts = 0;
    QList<platform::WriteCause> errorCauses;
    QList<platform::WriteCause> pausedAlerts;
    bool menuVisible = true;
    int toggles = 0;
    QList<int> layouts;
};

}  // namespace capture_testing
