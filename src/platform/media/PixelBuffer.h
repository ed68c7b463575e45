#pragma once

#include <QImage>

namespace platform {

// One video frame to append: 32-bit ARGB with premultiplied alpha, black when new.
// image() paints straight into the buffer's memory; another 32-bit image may also be
// put in its place (see MovieWriter::appendPixelBuffer).
class PixelBuffer {
public:
    PixelBuffer(int width, int height);

    bool isNull() const { return m_image.isNull(); }
    int width() const { return m_image.width(); }
    int height() const { return m_image.height(); }
    QImage& image() { return m_image; }
    const QImage& image() const { return m_image; }

private:
    QImage m_image;
};

}  // namespace platform
