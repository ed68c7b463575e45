#pragma once

#include <QByteArray>
#include <QImage>

namespace platform::image {

// EXIF orientation values: how the stored pixels must be turned to stand upright.
enum class Orientation {
    Up = 1,
    UpMirrored = 2,
    Down = 3,
    DownMirrored = 4,
    LeftMirrored = 5,
    Right = 6,  // stored turned a quarter to the left: turn a quarter clockwise
    RightMirrored = 7,
    Left = 8,
};

// The orientation in the body of a JPEG APP1 "Exif" segment; Up when the segment is
// not EXIF, has no orientation tag or is damaged.
Orientation exifOrientation(const QByteArray& app1);

// The image turned upright, in the same pixel format.
QImage applyOrientation(const QImage& image, Orientation orientation);

// True when the orientation swaps width and height.
bool swapsSides(Orientation orientation);

}  // namespace platform::image
