#pragma once

#include <QImage>
#include <QWidget>
#include <memory>

#include "platform/camera/CameraTypes.h"

namespace platform::camera {

class CaptureSession;

// The live picture of a session, fitted by its gravity. Pictures of a front camera are
// shown mirrored, as a mirror would show the user. Main thread.
class VideoPreviewView : public QWidget {
    Q_OBJECT
public:
    explicit VideoPreviewView(std::shared_ptr<CaptureSession> session, QWidget* parent = nullptr);
    ~VideoPreviewView() override;

    VideoGravity videoGravity() const { return m_gravity; }
    void setVideoGravity(VideoGravity gravity);
    bool isMirrored() const;

    // Whether the picture turns with the screen: it does where the camera does.
    bool isOrientationSupported() const;
    VideoOrientation orientation() const { return m_orientation; }
    void setOrientation(VideoOrientation orientation);

    // The last picture shown, unmirrored.
    QImage currentFrame() const { return m_frame; }

    // Where a picture of `frameSize` lands in `bounds` under `gravity`.
    static QRectF pictureRect(QSizeF frameSize, const QRectF& bounds, VideoGravity gravity);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void showFrame(const QImage& frame);

    std::shared_ptr<CaptureSession> m_session;
    VideoGravity m_gravity = VideoGravity::ResizeAspect;
    VideoOrientation m_orientation = VideoOrientation::LandscapeRight;
    QImage m_frame;
};

}  // namespace platform::camera
