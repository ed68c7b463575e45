#pragma once

#include <QList>
#include <QObject>
#include <functional>

#include "capture/MorvikCaptureMenuInterface.h"
#include "capture/MorvikCaptureThreadProtocol.h"

// Delegate and capture menu of the benchmark's capture: notes when each frame was
// stored and the peak resident memory at the frame counts asked for, and calls
// `ended` when the capture reports its end (or that its project could not be made).
class CaptureWatcher : public QObject, public MorvikCaptureThreadProtocol, public MorvikCaptureMenuInterface {
public:
    CaptureWatcher(QList<int> memoryFrames, std::function<void()> ended);

    void showElapsedMessage(const QString& message) override;
    void didCapturedFrame(int capturedFrames) override;
    void didUpdatedElapsedTime(double) override {}
    void didFinishedCapturing(ProjectRecord* project) override;

    void changeLabelFromMenu(int, const QString&, const QString&) override {}
    bool isStopMotion() const override { return false; }
    void stopRecordingAudio() override {}
    void createErrorAlert(platform::WriteCause) override {}
    void showCapturePausedAlert(platform::WriteCause) override {}
    void toggleMenuVisible() override {}
    bool isVisible() const override { return true; }
    void adjustLayoutToOrientation(int) override {}

    // Clock times of the stored frames, in their order.
    const QList<double>& storedAt() const { return m_storedAt; }
    // Peak resident memory in kB at each frame count asked for, in the same order.
    const QList<qint64>& peakResidentKb() const { return m_peakResidentKb; }
    bool finished() const { return m_finished; }

private:
    QList<int> m_memoryFrames;
    std::function<void()> m_ended;
    QList<double> m_storedAt;
    QList<qint64> m_peakResidentKb;
    bool m_finished = false;
};
