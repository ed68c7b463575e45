#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace platform::image {

struct DecodedJpeg {
    QImage image;     // upright, in kPixelFormat; null when nothing could be decoded
    QString problem;  // libjpeg's message for an error, or for damage it filled in
};

// Decodes a JPEG held in memory and turns it upright by its EXIF orientation.
// minLongSide > 0 asks for a reduced image: decoding runs at the smallest scale
// n/8 whose longer side is still at least minLongSide (the whole size when none
// is). Large images decode in bands of rows on several cores: independently where the
// file has restart markers (as encodeJpeg writes them), else each band skipping the
// rows above it, which still costs their entropy decoding.
DecodedJpeg decodeJpeg(const QByteArray& bytes, int minLongSide = 0);

bool looksLikeJpeg(const QByteArray& bytes);

}  // namespace platform::image
