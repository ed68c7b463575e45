/*
 * Finds the orientation tag in an APP1 body and turns an image by it. exifOrientation checks the
 * prefix, wraps the rest in a TiffBlock, follows the offset in its header to a directory and scans
 * the entries there; applyOrientation then mirrors and rotates as the value asks. A missing tag or
 * a malformed block gives Up, which leaves the pixels as they are.
 */
#include "platform/image/ExifOrientation.h"

#include <QTransform>
#include <cstdint>

namespace platform::image {

namespace {

constexpr quint16 kOrientationTag = 0x0112;
constexpr quint16 kShortType = 3;
constexpr int kTiffStart = 6;  // after "Exif\0\0"
constexpr int kEntrySize = 12;

// Reads TIFF integers in the byte order the block declares, inside its bounds only.
class TiffBlock {
public:
    explicit TiffBlock(const QByteArray& app1)
        : m_data(reinterpret_cast<const uint8_t*>(app1.constData()) + kTiffStart),
          m_size(app1.size() - kTiffStart)
    {
        // A block under 8 bytes or with an unknown byte-order mark gets size 0, so has() refuses
        // reads of one byte or more.
        if (m_size >= 8 && m_data[0] == 'I' && m_data[1] == 'I')
            m_littleEndian = true;
        else if (m_size >= 8 && m_data[0] == 'M' && m_data[1] == 'M')
            m_littleEndian = false;
        else
            m_size = 0;
    }

    // In 64 bits, a 32-bit offset plus a length cannot overflow; u16 and u32 check nothing
    // themselves, so call this first.
    bool has(qint64 offset, qint64 length) const { return offset >= 0 && offset + length <= m_size; }

    quint16 u16(qint64 offset) const
    {
        const uint8_t* p = m_data + offset;
        return m_littleEndian ? quint16(p[0] | p[1] << 8) : quint16(p[0] << 8 | p[1]);
    }

    quint32 u32(qint64 offset) const
    {
        return m_littleEndian ? quint32(u16(offset)) | quint32(u16(offset + 2)) << 16
                              : quint32(u16(offset)) << 16 | quint32(u16(offset + 2));
    }

private:
    const uint8_t* m_data;
    qint64 m_size;
    bool m_littleEndian = false;
};

}  // namespace

Orientation exifOrientation(const QByteArray& app1)
{
    if (!app1.startsWith(QByteArrayLiteral("Exif\0\0")))
        return Orientation::Up;
    const TiffBlock tiff(app1);
    if (!tiff.has(0, 8) || tiff.u16(2) != 42)
        return Orientation::Up;
    const qint64 ifd = tiff.u32(4);
    if (!tiff.has(ifd, 2))
        return Orientation::Up;
    const int entries = tiff.u16(ifd);
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = ifd + 2 + qint64(i) * kEntrySize;
        if (!tiff.has(entry, kEntrySize))
            break;
        if (tiff.u16(entry) != kOrientationTag)
            continue;
        // A single SHORT fills the first two of the entry's four value bytes in either byte order,
        // so u16 at offset 8 reads it.
        const int value = tiff.u16(entry + 8);
        if (tiff.u16(entry + 2) != kShortType || value < 1 || value > 8)
            return Orientation::Up;
        return Orientation(value);
    }
    return Orientation::Up;
}

bool swapsSides(Orientation orientation)
{
    // Values 5 to 8 hold a quarter turn, so the comparison relies on the enum's numeric order.
    return orientation >= Orientation::LeftMirrored;
}

QImage applyOrientation(const QImage& image, Orientation orientation)
{
    // Mirror first, then turn clockwise: that is how the eight EXIF cases compose.
    const bool mirror = orientation == Orientation::UpMirrored || orientation == Orientation::DownMirrored ||
                        orientation == Orientation::LeftMirrored || orientation == Orientation::RightMirrored;
    // LeftMirrored, for example, mirrors and then turns 270 degrees, so the stored pixel at (x, y)
    // ends up at (y, x).
    int degrees = 0;
    switch (orientation) {
    case Orientation::Up:
    case Orientation::UpMirrored:
        break;
    case Orientation::Down:
    case Orientation::DownMirrored:
        degrees = 180;
        break;
    case Orientation::Right:
    case Orientation::RightMirrored:
        degrees = 90;
        break;
    case Orientation::Left:
    case Orientation::LeftMirrored:
        degrees = 270;
        break;
    }
    QImage upright = mirror ? image.mirrored(true, false) : image;
    if (degrees != 0)
        upright = upright.transformed(QTransform().rotate(degrees));
    return upright;
}

}  // namespace platform::image
