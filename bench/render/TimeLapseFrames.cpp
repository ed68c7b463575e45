/*
 * Paints a synthetic time lapse and stores it as numbered JPEG files. The ground texture is made
 * once from a fixed random seed and passed into each frame, while sky, sun and clouds are worked
 * out from the frame's index alone. Frames therefore don't depend on one another, and the same
 * count and size give the same pictures. Encoding goes through the camera layer's still output,
 * and the first file that can't be opened or written ends the run.
 */
#include "TimeLapseFrames.h"

#include "platform/camera/StillImageOutput.h"

#include <QDir>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>
#include <cmath>

namespace {

// Fixed, so every run encodes the same pictures.
constexpr quint32 kSeed = 20121030;

QImage landscapeTexture(QSize size)
{
    QImage texture(size, QImage::Format_RGB32);
    QRandomGenerator random(kSeed);
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(texture.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const int grain = int(random.bounded(48));
            // The grain is 0 to 47 and green gains up to 39 more towards the bottom, so the
            // largest value is 70 + 47 + 39 = 156 and no channel leaves the 0 to 255 range.
            line[x] = qRgb(40 + grain, 70 + grain + (y * 40) / size.height(), 30 + grain / 2);
        }
    }
    return texture;
}

QImage frame(int index, int count, QSize size, const QImage& ground)
{
    // Progress runs from 0 at the first frame to 1 at the last; a single frame takes 0 instead of
    // dividing by zero.
    const double t = count > 1 ? double(index) / (count - 1) : 0.0;
    QImage image(size, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    const int horizon = size.height() * 3 / 5;
    QLinearGradient sky(0, 0, 0, horizon);
    sky.setColorAt(0, QColor::fromHsvF(0.6, 0.7, 0.25 + 0.6 * t));
    sky.setColorAt(1, QColor::fromHsvF(0.08, 0.5, 0.45 + 0.5 * t));
    painter.fillRect(0, 0, size.width(), horizon, sky);
    painter.setBrush(QColor(255, 230, 160));
    painter.setPen(Qt::NoPen);
    const double sunX = size.width() * (0.1 + 0.8 * t);
    painter.drawEllipse(QPointF(sunX, horizon * (0.9 - 0.6 * t)), size.height() / 18.0, size.height() / 18.0);
    painter.setBrush(QColor(240, 240, 245, 170));
    for (int cloud = 0; cloud < 6; ++cloud) {
        // Each cloud moves 3 pixels a frame times its place, and wraps over the width plus 400. At
        // width 1280, cloud 1 in frame 10 has 256 + 60 = 316, less 200, so its centre is at x =
        // 116.
        const double x = std::fmod(cloud * size.width() / 5.0 + index * 3.0 * (cloud + 1), size.width() + 400.0) - 200;
        painter.drawEllipse(QPointF(x, horizon * (0.15 + 0.1 * cloud)), 160.0 + 20 * cloud, 40.0 + 6 * cloud);
    }
    // The ground sways a little from frame to frame, as a hand-held capture does.
    painter.drawImage(QPoint(-(index % 7), horizon), ground);
    return image;
}

}  // namespace

bool writeTimeLapseFrames(const QString& folder, int count, QSize size)
{
    QDir().mkpath(folder);
    // The sway shifts the ground left by up to 6 pixels, so the texture is 8 wider than the frame
    // to leave no bare strip at the right edge.
    const QImage ground = landscapeTexture(QSize(size.width() + 8, size.height()));
    for (int i = 0; i < count; ++i) {
        QFile file(QDir(folder).filePath(QStringLiteral("Image%1.jpg").arg(i + 1)));
        if (!file.open(QIODevice::WriteOnly) || file.write(platform::camera::StillImageOutput::encodeStill(frame(i, count, size, ground))) <= 0)
            return false;
    }
    return true;
}
