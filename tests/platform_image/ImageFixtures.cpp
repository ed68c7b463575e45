/*
 * Builds pictures in memory, turns them into JPEG bytes, and measures how far two decoded images
 * lie apart. A test usually makes a picture, encodes it, decodes the bytes with the code under
 * test, and compares the result with qtDecode through maxDifference. The helpers share no state,
 * so they can be called in any order.
 */
#include "ImageFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

namespace image_fixtures {

QImage detailedImage(int width, int height)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    for (int y = 0; y < height; ++y) {
        uchar* p = image.scanLine(y);
        for (int x = 0; x < width; ++x, p += 4) {
            const double ripple = 40 * std::sin(x * 0.21) * std::cos(y * 0.17);
            // The ripple reaches 40 either way, so the sum can leave 0 to 255, and converting such
            // a double to uchar is undefined. At x = 7, y = 0 the ripple is about 39.8, and the
            // green value of -39.8 is clamped to 0.
            p[0] = uchar(std::clamp(255.0 * x / width + ripple, 0.0, 255.0));
            p[1] = uchar(std::clamp(255.0 * y / height - ripple, 0.0, 255.0));
            p[2] = uchar((x * 7 + y * 13) % 256);
            p[3] = 255;
        }
    }
    return image;
}

QImage solidImage(int width, int height, QColor colour)
{
    QImage image(width, height, QImage::Format_RGBA8888);
    image.fill(colour);
    return image;
}

QByteArray qtJpeg(const QImage& image, int quality, bool progressive)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "jpeg");
    writer.setQuality(quality);
    writer.setProgressiveScanWrite(progressive);
    EXPECT_TRUE(writer.write(image.convertToFormat(QImage::Format_RGB32))) << writer.errorString().toStdString();
    return bytes;
}

QByteArray exifBody(int orientation, bool bigEndian)
{
    // TIFF header, then IFD0 with one entry: tag 0x0112, type SHORT, count 1.
    QByteArray tiff(8 + 2 + 12 + 4, '\0');
    uchar* t = reinterpret_cast<uchar*>(tiff.data());
    auto put16 = [&](int at, quint16 v) {
        bigEndian ? qToBigEndian(v, t + at) : qToLittleEndian(v, t + at);
    };
    auto put32 = [&](int at, quint32 v) {
        bigEndian ? qToBigEndian(v, t + at) : qToLittleEndian(v, t + at);
    };
    t[0] = t[1] = bigEndian ? 'M' : 'I';
    put16(2, 42);
    put32(4, 8);
    put16(8, 1);
    put16(10, 0x0112);
    put16(12, 3);
    put32(14, 1);
    // A SHORT sits in the first two bytes of the four-byte value field in either byte order; the
    // other two stay zero.
    put16(18, quint16(orientation));
    return QByteArrayLiteral("Exif\0\0") + tiff;
}

QByteArray withExifOrientation(const QByteArray& jpeg, int orientation, bool bigEndian)
{
    const QByteArray body = exifBody(orientation, bigEndian);
    QByteArray segment("\xff\xe1", 2);
    // The length counts its own two bytes but not the marker: 6 + 26 + 2 = 34.
    const quint16 length = quint16(body.size() + 2);
    segment.append(char(length >> 8)).append(char(length & 0xff)).append(body);
    return jpeg.left(2) + segment + jpeg.mid(2);
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

QImage qtDecode(const QByteArray& bytes, QSize scaledSize)
{
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer);
    if (scaledSize.isValid())
        reader.setScaledSize(scaledSize);
    return reader.read().convertToFormat(QImage::Format_RGBA8888);
}

int maxDifference(const QImage& a, const QImage& b)
{
    EXPECT_EQ(a.size(), b.size());
    // 256 is more than two bytes can differ by, so a size mismatch fails any tolerance.
    if (a.size() != b.size())
        return 256;
    const QImage x = a.convertToFormat(QImage::Format_RGBA8888);
    const QImage y = b.convertToFormat(QImage::Format_RGBA8888);
    int worst = 0;
    for (int row = 0; row < x.height(); ++row) {
        const uchar* p = x.constScanLine(row);
        const uchar* q = y.constScanLine(row);
        for (int i = 0; i < 4 * x.width(); ++i)
            worst = std::max(worst, std::abs(int(p[i]) - int(q[i])));
    }
    return worst;
}

}  // namespace image_fixtures
