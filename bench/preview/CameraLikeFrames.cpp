/*
 * Draws one wide scene, cuts a slightly shifted crop from it for each frame, adds grain, and
 * stores the encoded crops as numbered JPEG files. The scene is finished before the worker threads
 * start and is only read afterwards, so they share it without a lock. An atomic counter hands out
 * the frame numbers, and an atomic flag remembers whether a frame failed. The calling thread waits
 * for all workers before it reports the outcome.
 */
#include "CameraLikeFrames.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <atomic>
#include <cmath>
#include <thread>
#include <vector>

#include "platform/camera/StillImageOutput.h"

namespace {

// A landscape with texture at every scale: sky, hills, a field of grass strokes, some
// buildings with windows. Drawn once, larger than a frame, so frames can pan over it.
QImage drawScene(QSize size)
{
    QImage scene(size, QImage::Format_RGB32);
    QPainter painter(&scene);
    QLinearGradient sky(0, 0, 0, size.height() / 2);
    sky.setColorAt(0, QColor(70, 120, 190));
    sky.setColorAt(1, QColor(200, 215, 230));
    painter.fillRect(scene.rect(), sky);
    // A fixed seed keeps the scene alike from run to run. It must not be zero, because shifts and
    // exclusive-ors would then give zero for ever.
    quint32 seed = 12345;
    const auto next = [&seed] {
        seed ^= seed << 13;
        seed ^= seed >> 17;
        seed ^= seed << 5;
        return seed;
    };
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < 60; ++i) {  // clouds
        const QColor c(240, 240, 245, 60 + int(next() % 80));
        painter.setBrush(c);
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(QPointF(next() % size.width(), next() % (size.height() / 3)), 40 + next() % 160,
                            15 + next() % 40);
    }
    const int horizon = size.height() * 45 / 100;
    painter.fillRect(0, horizon, size.width(), size.height() - horizon, QColor(60, 110, 50));
    // One stroke per 60 pixels of the scene: 300 HD frames need a scene of 2836 x 1080, which gets
    // 51048 strokes.
    for (int i = 0; i < size.width() * size.height() / 60; ++i) {  // grass and gravel
        const int x = int(next() % size.width());
        const int y = horizon + int(next() % (size.height() - horizon));
        painter.setPen(QColor(40 + next() % 80, 90 + next() % 90, 30 + next() % 50));
        painter.drawLine(x, y, x + int(next() % 5) - 2, y - 3 - int(next() % 8));
    }
    for (int i = 0; i < 40; ++i) {  // buildings with windows
        const int w = 40 + int(next() % 120);
        const int h = 60 + int(next() % 200);
        const int x = int(next() % size.width());
        painter.fillRect(x, horizon - h, w, h, QColor(90 + next() % 100, 80 + next() % 80, 70 + next() % 60));
        for (int wy = horizon - h + 6; wy < horizon - 10; wy += 14)
            for (int wx = x + 5; wx < x + w - 8; wx += 12)
                painter.fillRect(wx, wy, 6, 8, (next() % 3) ? QColor(30, 40, 60) : QColor(250, 230, 150));
    }
    painter.end();
    return scene;
}

// The frame at `index`: a crop that pans over the scene, with its own noise.
QImage frameAt(const QImage& scene, QSize size, int index)
{
    // The scene is 3 * count + 16 pixels wider than a frame, so the pan does not wrap: for 300
    // frames the range is 916 and the last offset 897. A scene no wider than the frame stays at
    // offset 0, which also avoids a division by zero.
    const int panRange = scene.width() - size.width();
    const int x = panRange > 0 ? (index * 3) % panRange : 0;
    QImage frame = scene.copy(x, 0, size.width(), size.height()).convertToFormat(QImage::Format_RGB32);
    quint32 seed = 2166136261u ^ quint32(index * 16777619);
    for (int y = 0; y < frame.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(frame.scanLine(y));
        for (int px = 0; px < frame.width(); ++px) {
            seed ^= seed << 13;
            seed ^= seed >> 17;
            seed ^= seed << 5;
            // From -8 to 7, the same for all three channels, so the grain changes brightness more
            // than hue. The clamp stops 250 + 7 at 255 instead of spilling into the next channel.
            const int n = int(seed & 15) - 8;
            const QRgb c = row[px];
            row[px] = qRgb(std::clamp(qRed(c) + n, 0, 255), std::clamp(qGreen(c) + n, 0, 255),
                           std::clamp(qBlue(c) + n, 0, 255));
        }
    }
    return frame;
}

}  // namespace

bool writeCameraLikeFrames(const QString& folder, int count, QSize size)
{
    if (!QDir().mkpath(folder))
        return false;
    const QImage scene = drawScene(QSize(size.width() + 3 * count + 16, size.height()));
    std::atomic<int> nextIndex{0};
    std::atomic<bool> failed{false};
    const auto work = [&] {
        // Each fetch-and-increment claims an index for one thread alone, so no two threads write
        // the same file. A thread stops at its first index past the end.
        for (int index = nextIndex++; index < count; index = nextIndex++) {
            const QByteArray jpeg = platform::camera::StillImageOutput::encodeStill(frameAt(scene, size, index));
            QFile file(QDir(folder).filePath(QStringLiteral("Image%1.jpg").arg(index + 1)));
            // A failed frame only sets the flag; the remaining frames are still written.
            if (jpeg.isEmpty() || !file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size())
                failed = true;
        }
    };
    std::vector<std::thread> workers;
    // hardware_concurrency() may return 0 when the number is unknown, and one worker is still
    // needed then.
    for (unsigned i = 0; i < std::max(1u, std::thread::hardware_concurrency()); ++i)
        workers.emplace_back(work);
    // The workers use locals of this function by reference, so they must end before it returns.
    for (std::thread& worker : workers)
        worker.join();
    return !failed;
}
