#pragma once

#include <QImage>
#include <QSize>
#include <QString>

// Image files to images of a wanted size, fitting into a canvas, and the filter chain
// of each render effect. Class-level operations only, usable from any thread.
//
// Images are QImage in straight (not premultiplied) 8-bit RGBA, QImage::Format_RGBA8888,
// the one format from file to filter to movie. A null QImage means "no image". QImage
// shares its pixels between copies: "a new image" is one the caller alone holds, and
// releasing an image is letting the last copy go.
class MorvikImageUtils {
public:
    MorvikImageUtils() = delete;

    // The image of the file at `path`, upright, with its longer side at most maxSize
    // pixels (decoded straight to about that size, never enlarged). Null when the file
    // cannot be read as an image or maxSize is below one pixel.
    static QImage resizeCGImageToSize(const QString& path, float maxSize);

    // The whole image of the file at `path`, upright, at its full size; null when the
    // file cannot be read as an image.
    static QImage createCGImage(const QString& path);

    // An image of exactly `size`, transparent, with `image` drawn inside it at the
    // largest size that keeps its aspect ratio: a target at least as wide as tall
    // centres it vertically at the left edge, a taller one centres it horizontally at
    // the top. Null for a null image or an empty size.
    static QImage scaleImage(const QImage& image, QSize size);

    // The image filtered by the chain of render effect `effect` (1 to 6).
    // Effect 1 returns `image` itself (the same pixels, no copy) and leaves `image` as
    // it is, whatever the flag.
    // With releaseSource true the caller hands its image over: `image` is left null
    // and, when no one else shares its pixels, the chain runs in them, so the result
    // takes the image's place without a copy. With releaseSource false `image` stays
    // as it is and the result is a new image (for effect 1, a copy sharing the same
    // pixels). Any other number gives null (and still releases `image` when asked).
    static QImage filterCPUImage(QImage& image, int effect, bool releaseSource);

    // `index` when it is an effect number (1 to 6), else 1.
    static int getFilterByIndex(int index);
};
