/*
 * Shows the newest preview frame of a capture session. The session's frame signal lands in
 * showFrame, which keeps the frame and requests a repaint; paintEvent then fits it by gravity and
 * flips it for a front camera. The session's first input decides the mirroring. The session must
 * not be null, and its preview stays attached until the widget is destroyed.
 */
#include "platform/camera/VideoPreviewView.h"

#include <QPainter>

#include "platform/camera/CaptureDevice.h"
#include "platform/camera/CaptureDeviceInput.h"
#include "platform/camera/CaptureSession.h"

namespace platform::camera {

VideoPreviewView::VideoPreviewView(std::shared_ptr<CaptureSession> session, QWidget* parent)
    : QWidget(parent), m_session(std::move(session))
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Connected before attaching, so a frame sent as soon as the preview starts is not missed.
    connect(m_session.get(), &CaptureSession::previewFrame, this, &VideoPreviewView::showFrame);
    m_session->attachPreview();
}

VideoPreviewView::~VideoPreviewView()
{
    m_session->detachPreview();
}

void VideoPreviewView::setVideoGravity(VideoGravity gravity)
{
    m_gravity = gravity;
    update();
}

bool VideoPreviewView::isMirrored() const
{
    const QList<std::shared_ptr<CaptureDeviceInput>> inputs = m_session->inputs();
    return !inputs.isEmpty() && inputs.front()->device()->position() == DevicePosition::Front;
}

bool VideoPreviewView::isOrientationSupported() const
{
    const QList<std::shared_ptr<CaptureDeviceInput>> inputs = m_session->inputs();
    return !inputs.isEmpty() && inputs.front()->device()->supportsVideoOrientation();
}

void VideoPreviewView::setOrientation(VideoOrientation orientation)
{
    m_orientation = orientation;
    m_session->setPreviewOrientation(orientation);
}

// A 1920x1080 frame in 400x400 bounds at the origin gives 400x225 at (0, 87.5) under ResizeAspect,
// and about 711x400 from x = -155.6 under ResizeAspectFill.
QRectF VideoPreviewView::pictureRect(QSizeF frameSize, const QRectF& bounds, VideoGravity gravity)
{
    if (gravity == VideoGravity::Resize || frameSize.isEmpty())
        return bounds;
    const QSizeF fitted = frameSize.scaled(bounds.size(), gravity == VideoGravity::ResizeAspectFill
                                                              ? Qt::KeepAspectRatioByExpanding
                                                              : Qt::KeepAspectRatio);
    return QRectF(bounds.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
}

void VideoPreviewView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Must cover the whole widget: with WA_OpaquePaintEvent set, Qt does not clear it first.
    painter.fillRect(rect(), Qt::black);
    if (m_frame.isNull())
        return;
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (isMirrored()) {
        // Maps x to width - x, so in a 400 wide widget 100 lands at 300.
        painter.translate(width(), 0);
        painter.scale(-1, 1);
    }
    painter.drawImage(pictureRect(m_frame.size(), rect(), m_gravity), m_frame);
}

void VideoPreviewView::showFrame(const QImage& frame)
{
    m_frame = frame;
    update();
}

}  // namespace platform::camera
