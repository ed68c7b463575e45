/*
 * Makes preview frames on a timer and stills on request, both drawn by the synthetic renderer with
 * time counted from the latest start. Starting, stopping and the preview switch all end in
 * updatePreviewTimer, which brings the timer in line with the current state. Size, running flag,
 * start time and still count are guarded by the mutex. The preview fields are not, so the calls
 * that use them must stay on one thread.
 */
#include "platform/camera/SyntheticVideoSource.h"

#include "platform/camera/SyntheticPicture.h"
#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Timer.h"

namespace platform::camera::detail {

void SyntheticVideoSource::start(QSize sensorSize)
{
    {
        std::lock_guard lock(m_mutex);
        m_sensorSize = sensorSize;
        m_running = true;
        // A restart sets the picture's clock back to zero, while the still counter runs on.
        m_startTime = Clock::current().now();
    }
    // The lock is released by now, as it must be: updatePreviewTimer takes the same non-recursive
    // mutex.
    updatePreviewTimer();
}

void SyntheticVideoSource::setSensorSize(QSize sensorSize)
{
    std::lock_guard lock(m_mutex);
    m_sensorSize = sensorSize;
}

void SyntheticVideoSource::stop()
{
    {
        std::lock_guard lock(m_mutex);
        m_running = false;
    }
    updatePreviewTimer();
}

void SyntheticVideoSource::setPreviewWanted(bool wanted)
{
    m_previewWanted = wanted;
    updatePreviewTimer();
}

void SyntheticVideoSource::setPreviewOrientation(VideoOrientation orientation)
{
    m_previewOrientation = orientation;
}

void SyntheticVideoSource::captureStill(VideoOrientation orientation, StillDelivery delivered)
{
    SyntheticMoment moment;
    {
        std::lock_guard lock(m_mutex);
        if (!m_running) {
            delivered({}, QStringLiteral("The camera is not running"));
            return;
        }
        moment.size = orientedSize(m_sensorSize, orientation);
        moment.elapsedSeconds = Clock::current().now() - m_startTime;
        moment.counter = ++m_stills;
    }
    // Time, size and number were fixed at the request. The function holds its own copy of them, so
    // it can draw later, on another thread, without this source.
    delivered([moment] { return renderSyntheticPicture(moment); }, {});
}

void SyntheticVideoSource::updatePreviewTimer()
{
    bool running = false;
    {
        std::lock_guard lock(m_mutex);
        running = m_running;
    }
    const bool wanted = running && m_previewWanted;
    if (wanted && !m_previewTimer) {
        m_previewTimer = Timer::scheduled(previewInterval, true, this, [this] { renderPreview(); });
        // Draws at once, so the viewer does not wait a full interval for the first frame.
        renderPreview();
    } else if (!wanted && m_previewTimer) {
        // The QPointer turns null by itself here, which lets a later start make a new timer.
        delete m_previewTimer;
    }
}

void SyntheticVideoSource::renderPreview()
{
    SyntheticMoment moment;
    {
        std::lock_guard lock(m_mutex);
        // 2592x1936 shrinks to 640x478. A 480x360 sensor would grow to 640x480, and the bound
        // brings it back to 480x360.
        moment.size = m_sensorSize.scaled(previewLongSide, previewLongSide, Qt::KeepAspectRatio)
                          .boundedTo(m_sensorSize);
        moment.elapsedSeconds = Clock::current().now() - m_startTime;
        moment.counter = m_stills;
    }
    moment.size = orientedSize(moment.size, m_previewOrientation);
    emit previewFrame(renderSyntheticPicture(moment));
}

}  // namespace platform::camera::detail
