#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <functional>

#include "platform/camera/CameraTypes.h"

namespace platform::camera::detail {

// Makes the picture of one still; run on the still output's callback thread, so that
// the caller of a still request only pays for taking the request.
using StillPicture = std::function<QImage()>;
// How a source hands over a still: a picture maker, or an empty one and the reason.
using StillDelivery = std::function<void(StillPicture picture, const QString& error)>;

// The running picture of one camera (synthetic or real): preview frames on the main
// thread while asked for, stills on request.
class VideoSource : public QObject {
    Q_OBJECT
public:
    ~VideoSource() override = default;

    // Main thread.
    virtual void start(QSize sensorSize) = 0;
    virtual void setSensorSize(QSize sensorSize) = 0;
    virtual void stop() = 0;
    virtual void setPreviewWanted(bool wanted) = 0;
    virtual void setPreviewOrientation(VideoOrientation orientation) = 0;

    // Any thread. `delivered` runs exactly once, on any thread, also when the source
    // goes away first.
    virtual void captureStill(VideoOrientation orientation, StillDelivery delivered) = 0;

signals:
    void previewFrame(const QImage& frame);
};

}  // namespace platform::camera::detail
