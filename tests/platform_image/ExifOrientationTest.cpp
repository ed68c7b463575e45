// EXIF orientation: reading the tag, and turning images upright in all eight ways.
#include <gtest/gtest.h>

#include <vector>

#include "ImageFixtures.h"
#include "platform/image/ExifOrientation.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/JpegReader.h"
#include "platform/image/JpegWriter.h"

using namespace image_fixtures;
using platform::image::Orientation;

namespace {

struct TurnCase {
    Orientation orientation;
    int width;
    std::vector<int> pixels;  // the upright image's pixels, row by row, as numbers of the stored ones
};

// Stored pixels numbered 0 1 2 / 3 4 5 in their red component.
QImage numberedImage()
{
    QImage image(3, 2, platform::image::kPixelFormat);
    for (int i = 0; i < 6; ++i)
        image.setPixelColor(i % 3, i / 3, QColor(i, 0, 0));
    return image;
}

class Turn : public testing::TestWithParam<TurnCase> {};

TEST_P(Turn, PutsEveryPixelInItsUprightPlace)
{
    const TurnCase& c = GetParam();
    const QImage upright = platform::image::applyOrientation(numberedImage(), c.orientation);
    ASSERT_EQ(upright.width(), c.width);
    ASSERT_EQ(upright.height(), 6 / c.width);
    EXPECT_EQ(upright.format(), platform::image::kPixelFormat);
    std::vector<int> seen;
    for (int y = 0; y < upright.height(); ++y) {
        for (int x = 0; x < upright.width(); ++x)
            seen.push_back(upright.pixelColor(x, y).red());
    }
    EXPECT_EQ(seen, c.pixels);
}

INSTANTIATE_TEST_SUITE_P(AllEight, Turn,
                         testing::Values(TurnCase{Orientation::Up, 3, {0, 1, 2, 3, 4, 5}},
                                         TurnCase{Orientation::UpMirrored, 3, {2, 1, 0, 5, 4, 3}},
                                         TurnCase{Orientation::Down, 3, {5, 4, 3, 2, 1, 0}},
                                         TurnCase{Orientation::DownMirrored, 3, {3, 4, 5, 0, 1, 2}},
                                         TurnCase{Orientation::LeftMirrored, 2, {0, 3, 1, 4, 2, 5}},
                                         TurnCase{Orientation::Right, 2, {3, 0, 4, 1, 5, 2}},
                                         TurnCase{Orientation::RightMirrored, 2, {5, 2, 4, 1, 3, 0}},
                                         TurnCase{Orientation::Left, 2, {2, 5, 1, 4, 0, 3}}));

TEST(ExifTag, ReadInEitherByteOrder)
{
    for (bool bigEndian : {false, true}) {
        for (int value = 1; value <= 8; ++value)
            EXPECT_EQ(platform::image::exifOrientation(exifBody(value, bigEndian)), Orientation(value));
    }
}

TEST(ExifTag, DamagedOrForeignSegmentsMeanUpright)
{
    const QByteArray good = exifBody(6);
    QByteArray wrongType = good;
    wrongType[6 + 12] = 4;  // LONG instead of SHORT
    QByteArray farIfd = good;
    farIfd[6 + 4] = char(0x7f);  // IFD offset past the end
    QByteArray manyEntries = good;
    manyEntries[6 + 8] = char(0xff);  // 255 entries claimed, one present
    manyEntries[6 + 10] = 0;          // and that one is not the orientation
    for (const QByteArray& body : {exifBody(0), exifBody(9), good.left(12), wrongType, farIfd, manyEntries,
                                   QByteArray("http://ns.adobe.com/xap/1.0/"), QByteArray()})
        EXPECT_EQ(platform::image::exifOrientation(body), Orientation::Up);
}

// A landscape shot stored sideways (orientation 6): red on the left, blue on the
// right of the stored pixels, so upright the red half is on top.
TEST(ExifTag, QuarterTurnedJpegDecodesUpright)
{
    QImage stored(64, 32, platform::image::kPixelFormat);
    stored.fill(Qt::blue);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x)
            stored.setPixelColor(x, y, Qt::red);
    }
    for (bool bigEndian : {false, true}) {
        const QByteArray bytes = withExifOrientation(platform::image::encodeJpeg(stored, 95), 6, bigEndian);
        const QImage upright = platform::image::decodeJpeg(bytes).image;
        ASSERT_EQ(upright.size(), QSize(32, 64));
        EXPECT_GT(upright.pixelColor(16, 8).red(), 200);
        EXPECT_GT(upright.pixelColor(16, 56).blue(), 200);
    }
}

}  // namespace
