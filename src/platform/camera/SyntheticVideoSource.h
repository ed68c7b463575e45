#pragma once

#include <QPointer>
#include <atomic>
#include <mutex>

#include "platform/camera/VideoSource.h"

namespace platform {
class Timer;
}

namespace platform::camera::detail {

// The synthetic camera's running picture. Time is Clock::current(), so the picture
// moves with a test's ManualClock. Stills are drawn at the full sensor size on the
// still output's callback thread; preview frames at a preview size on the main
// thread, only while someone watches.
class SyntheticVideoSource final : public VideoSource {
    Q_OBJECT
public:
    static constexpr double previewInterval = 1.0 / 15.0;
    static constexpr int previewLongSide = 640;

    void start(QSize sensorSize) override;
    void setSensorSize(QSize sensorSize) override;
    void stop() override;
    void setPreviewWanted(bool wanted) override;
    void setPreviewOrientation(VideoOrientation orientation) override;
    void captureStill(VideoOrientation orientation, StillDelivery delivered) override;

private:
    void updatePreviewTimer();
    void renderPreview();

    mutable std::mutex m_mutex;  // the fields below, read by still requests of any thread
    QSize m_sensorSize;
    bool m_running = false;
    double m_startTime = 0.0;
    qint64 m_stills = 0;

    bool m_previewWanted = false;
    VideoOrientation m_previewOrientation = VideoOrientation::LandscapeRight;
    QPointer<Timer> m_previewTimer;
};

}  // namespace platform::camera::detail
