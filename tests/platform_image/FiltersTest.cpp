// The CPU filters, checked against values worked out by hand for a few pixels, and
// the pipeline's handling of pixels it shares, alpha and band edges.
#include <gtest/gtest.h>

#include <vector>

#include "ImageFixtures.h"
#include "platform/image/Filters.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/TiltShift.h"

using namespace image_fixtures;
using namespace platform::image;

namespace {

QImage filtered(const QImage& image, const Filter& filter)
{
    const Filter chain[] = {filter};
    return applyFilters(image, chain);
}

struct PixelCase {
    const char* name;
    Filter filter;
    QColor in;
    QColor expected;
};

void PrintTo(const PixelCase& c, std::ostream* out)
{
    *out << c.name;
}

class PixelValues : public testing::TestWithParam<PixelCase> {};

TEST_P(PixelValues, MatchTheHandWorkedNumbers)
{
    const PixelCase& c = GetParam();
    const QColor out = filtered(solidImage(9, 7, c.in), c.filter).pixelColor(4, 3);
    EXPECT_EQ(out, c.expected) << out.red() << ", " << out.green() << ", " << out.blue();
}

// Luminance of (200, 100, 50): 0.2125 * 200 + 0.7154 * 100 + 0.0721 * 50 = 117.645.
INSTANTIATE_TEST_SUITE_P(
    Filters, PixelValues,
    testing::Values(
        PixelCase{"GreyStaysGreyUnderSaturation", Saturation{2}, QColor(90, 90, 90), QColor(90, 90, 90)},
        // 117.645 + 2 * (c - 117.645), clamped: 282.4, 82.4, -17.6
        PixelCase{"SaturationDoubled", Saturation{2}, QColor(200, 100, 50), QColor(255, 82, 0)},
        // 117.645 + 0.5 * (c - 117.645): 158.8, 108.8, 83.8
        PixelCase{"SaturationHalved", Saturation{0.5f}, QColor(200, 100, 50), QColor(159, 109, 84)},
        // 0.6 -> (0.6 - 0.5) * 1.25 + 0.5 = 0.625 (159.4 of 255); 0.4 -> 0.375 (95.6)
        PixelCase{"ContrastAroundMidGrey", Contrast{1.25f}, QColor(153, 102, 0), QColor(159, 96, 0)},
        PixelCase{"Luminance", LuminanceGrayscale{}, QColor(200, 100, 50), QColor(118, 118, 118)},
        // grey 100 through the sepia matrix: 135.1, 120.3, 93.7
        PixelCase{"SepiaFull", Sepia{1}, QColor(100, 100, 100), QColor(135, 120, 94)},
        // 100 + 0.65 * (135.1 - 100) and so on: 122.8, 113.2, 95.9
        PixelCase{"SepiaBlended", Sepia{0.65f}, QColor(100, 100, 100), QColor(123, 113, 96)},
        PixelCase{"VignetteLeavesTheCentre", Vignette{0.2f, 0.9f}, QColor(200, 100, 50), QColor(200, 100, 50)},
        PixelCase{"SketchOfFlatIsWhite", SobelSketch{0.0025f, 0.0025f}, QColor(30, 200, 90), QColor(255, 255, 255)},
        PixelCase{"TiltShiftOfFlatIsFlat", TiltShift{2, 0.25f, 0.75f, 0.25f}, QColor(123, 45, 67),
                  QColor(123, 45, 67)}),
    [](const testing::TestParamInfo<PixelCase>& param) { return std::string(param.param.name); });

// Distances in unit coordinates on a 101 x 101 image: the corner pixel's centre is
// 0.7001 from the middle, t = (0.7001 - 0.2) / 0.7 = 0.7144, smoothstep 0.8019, so
// 200 keeps 19.8 %: 39.6. The top edge's middle is 0.4950 away: t = 0.4215,
// smoothstep 0.3832, 200 keeps 61.7 %: 123.4.
TEST(Vignette, DarkensByDistanceFromTheCentre)
{
    const QImage out = filtered(solidImage(101, 101, QColor(200, 200, 200)), Vignette{0.2f, 0.9f});
    EXPECT_EQ(out.pixelColor(50, 50).red(), 200);
    EXPECT_EQ(out.pixelColor(0, 0).red(), 40);
    EXPECT_EQ(out.pixelColor(100, 100).red(), 40);
    EXPECT_EQ(out.pixelColor(50, 0).red(), 123);
    EXPECT_EQ(out.pixelColor(0, 50).red(), 123);
}

// Black left half, white right half. With one-pixel steps only the two columns
// beside the edge see it (|h| = 4, drawn black); with 0.1 of 40 pixels the steps
// are 4 pixels and the dark line is 8 columns wide.
TEST(SobelSketch, DrawsEdgesDarkOnWhite)
{
    QImage image = solidImage(40, 20, Qt::white);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 20; ++x)
            image.setPixelColor(x, y, Qt::black);
    }
    const QImage thin = filtered(image, SobelSketch{0, 0});
    const QImage wide = filtered(image, SobelSketch{0.1f, 0});
    for (int x = 0; x < 40; ++x) {
        EXPECT_EQ(thin.pixelColor(x, 10).red(), x == 19 || x == 20 ? 0 : 255) << x;
        EXPECT_EQ(wide.pixelColor(x, 10).red(), x >= 16 && x < 24 ? 0 : 255) << x;
    }
}

// Rows are cut into bands across threads: content that does not change down the
// image must come out the same in every row, or a band edge shows.
TEST(Bands, LeaveNoSeams)
{
    QImage columns(1200, 600, kPixelFormat);
    for (int x = 0; x < 1200; ++x) {
        const QColor colour(x * 7 % 256, x * 13 % 256, x * 3 % 256);
        for (int y = 0; y < 600; ++y)
            columns.setPixelColor(x, y, colour);
    }
    const QImage sketch = filtered(columns, SobelSketch{0.0025f, 0.0025f});
    const TiltShift tilt{2, 0.5f, 0.5f, 0.2f};  // full blur above 0.3 and below 0.7
    const QImage blurred = filtered(columns, tilt);
    // Rows 0 to 179 have their centres above 0.3 of the height, rows 420 to 599 below 0.7.
    for (const int y : {0, 179, 420, 599})
        ASSERT_EQ(tiltShiftBlurAmount(tilt, y, 600), 1.0f) << y;
    for (int y = 1; y < 600; ++y) {
        ASSERT_EQ(maxDifference(sketch.copy(0, y, 1200, 1), sketch.copy(0, 0, 1200, 1)), 0) << y;
        if (y < 180 || y >= 420) {
            ASSERT_EQ(maxDifference(blurred.copy(0, y, 1200, 1), blurred.copy(0, 0, 1200, 1)), 0) << y;
        }
    }
}

TEST(TiltShift, KeepsTheFocusBandSharpAndBlursTheRest)
{
    const TiltShift tilt{2, 0.25f, 0.75f, 0.25f};
    const QImage picture = detailedImage(200, 120);
    const QImage out = filtered(picture, tilt);
    // Rows 30 to 89 have their centres within 0.25 to 0.75 of the height.
    EXPECT_EQ(maxDifference(out.copy(0, 30, 200, 60), picture.copy(0, 30, 200, 60)), 0);
    EXPECT_GT(maxDifference(out.copy(0, 0, 200, 1), picture.copy(0, 0, 200, 1)), 20);
    EXPECT_GT(maxDifference(out.copy(0, 119, 200, 1), picture.copy(0, 119, 200, 1)), 20);
}

TEST(TiltShift, BlurGrowsOverTheFallOff)
{
    const TiltShift tilt{2, 0.25f, 0.75f, 0.25f};
    // Row centres at 0.125 and 0.875 of the height are half way through the fall-off.
    EXPECT_FLOAT_EQ(tiltShiftBlurAmount(tilt, 12, 100), 0.5f);
    EXPECT_FLOAT_EQ(tiltShiftBlurAmount(tilt, 87, 100), 0.5f);
    EXPECT_EQ(tiltShiftBlurAmount(tilt, 30, 100), 0.0f);
    EXPECT_EQ(tiltShiftBlurAmount(tilt, 70, 100), 0.0f);
    EXPECT_GT(tiltShiftBlurAmount(tilt, 0, 100), 0.99f);
    EXPECT_GT(tiltShiftBlurAmount(tilt, 99, 100), 0.99f);
}

TEST(Filters, LeaveAlphaAsItIs)
{
    const std::vector<Filter> all = {Saturation{2},  Contrast{1.35f},       LuminanceGrayscale{},
                                     Sepia{0.65f},   Vignette{0.2f, 0.9f},  SobelSketch{0.0025f, 0.0025f},
                                     TiltShift{2, 0.25f, 0.75f, 0.25f}};
    QImage picture = detailedImage(64, 64);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            QColor c = picture.pixelColor(x, y);
            c.setAlpha((x * 4 + y) % 256);
            picture.setPixelColor(x, y, c);
        }
    }
    const QImage out = applyFilters(picture, all);
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(out.pixelColor(x, y).alpha(), (x * 4 + y) % 256) << x << ", " << y;
    }
}

TEST(Filters, WorkInPlaceOnlyOnPixelsNobodyShares)
{
    const Filter chain[] = {Saturation{2}, Contrast{1.2f}};
    QImage owned = solidImage(32, 32, QColor(200, 100, 50));
    const uchar* pixels = owned.constBits();
    const QImage result = applyFilters(std::move(owned), chain);
    EXPECT_EQ(result.constBits(), pixels);

    const QImage kept = solidImage(32, 32, QColor(200, 100, 50));
    const QImage copy = applyFilters(kept, chain);
    EXPECT_NE(copy.constBits(), kept.constBits());
    EXPECT_EQ(kept.pixelColor(5, 5), QColor(200, 100, 50));
    EXPECT_EQ(copy.pixelColor(5, 5), result.pixelColor(5, 5));
}

TEST(Filters, TakeOtherFormatsAndGiveOurs)
{
    const QImage rgb32 = solidImage(16, 16, QColor(200, 100, 50)).convertToFormat(QImage::Format_RGB32);
    const QImage out = filtered(rgb32, LuminanceGrayscale{});
    EXPECT_EQ(out.format(), kPixelFormat);
    EXPECT_EQ(out.pixelColor(3, 3), QColor(118, 118, 118));
}

}  // namespace
