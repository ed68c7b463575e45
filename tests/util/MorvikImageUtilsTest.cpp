// The image utilities as the app's screens and render thread use them: frame files
// to thumbnails and whole images, fitting into the movie size, and the effect chains
// with the ownership each caller relies on.
#include <gtest/gtest.h>

#include <QDir>
#include <cmath>
#include <limits>
#include <thread>
#include <vector>

#include "ImageFixtures.h"
#include "platform/core/Log.h"
#include "platform/image/JpegWriter.h"
#include "support/QtPrinters.h"
#include "support/TestDirs.h"
#include "util/MorvikImageUtils.h"

using namespace image_fixtures;

namespace {

// A landscape 1920 x 1080 frame stored sideways as 1080 x 1920 pixels, with its EXIF
// orientation 6 saying so; its upright top half is red, the bottom half blue.
class FrameFiles : public testing::Test {
protected:
    void SetUp() override
    {
        QImage stored(1080, 1920, QImage::Format_RGBA8888);
        stored.fill(Qt::blue);
        for (int y = 0; y < 1920; ++y) {
            for (int x = 0; x < 540; ++x)
                stored.setPixelColor(x, y, Qt::red);
        }
        // Orientation 6: the stored left edge is the upright top.
        sideways = writeFile(dir.filePath(QStringLiteral("Image1.jpg")),
                             withExifOrientation(platform::image::encodeJpeg(stored, 90), 6));
    }

    testing_support::ScratchDir dir;
    QString sideways;
};

struct ThumbnailCase {
    float maxSize;
    QSize expected;
};

class Thumbnails : public FrameFiles, public testing::WithParamInterface<ThumbnailCase> {};

// Upright means 1920 wide and 1080 high; the longer side is fitted to the maximum.
TEST_P(Thumbnails, ComeUprightWithinTheMaximum)
{
    const QImage thumbnail = MorvikImageUtils::resizeCGImageToSize(sideways, GetParam().maxSize);
    ASSERT_EQ(thumbnail.size(), GetParam().expected);
    EXPECT_GT(thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 4).red(), 200);
    EXPECT_GT(thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() * 3 / 4).blue(), 200);
}

INSTANTIATE_TEST_SUITE_P(Sizes, Thumbnails,
                         testing::Values(ThumbnailCase{150, {150, 84}}, ThumbnailCase{300, {300, 169}},
                                         ThumbnailCase{500.5f, {500, 281}}, ThumbnailCase{5000, {1920, 1080}}));

TEST_F(FrameFiles, NoThumbnailBelowOnePixel)
{
    for (float size : {0.0f, -150.0f, 0.5f, std::numeric_limits<float>::quiet_NaN()}) {
        platform::LogCapture log;
        EXPECT_TRUE(MorvikImageUtils::resizeCGImageToSize(sideways, size).isNull()) << size;
        EXPECT_FALSE(log.lines().isEmpty());
    }
}

TEST_F(FrameFiles, WholeImageAtFullSizeUpright)
{
    const QImage whole = MorvikImageUtils::createCGImage(sideways);
    EXPECT_EQ(whole.size(), QSize(1920, 1080));
    EXPECT_EQ(whole.format(), QImage::Format_RGBA8888);
    EXPECT_TRUE(MorvikImageUtils::createCGImage(dir.filePath(QStringLiteral("Image2.jpg"))).isNull());
}

// Worker threads (thumbnail loaders, the render queue) call in all at once.
TEST_F(FrameFiles, UsableFromManyThreadsAtOnce)
{
    const QImage expected = MorvikImageUtils::resizeCGImageToSize(sideways, 300);
    std::vector<QImage> results(8);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < results.size(); ++i) {
        threads.emplace_back([&, i] {
            QImage thumbnail = MorvikImageUtils::resizeCGImageToSize(sideways, 300);
            results[i] = MorvikImageUtils::filterCPUImage(thumbnail, 2 + int(i % 5), true);
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    for (size_t i = 0; i < results.size(); ++i) {
        QImage again = expected;
        EXPECT_EQ(maxDifference(results[i], MorvikImageUtils::filterCPUImage(again, 2 + int(i % 5), false)), 0);
    }
}

struct FitCase {
    QSize image;
    QSize target;
    QRect drawn;
};

class Fitting : public testing::TestWithParam<FitCase> {};

// Opaque white inside the drawn rectangle, transparent everywhere else.
TEST_P(Fitting, DrawsTheImageWhereThePlacementSays)
{
    const FitCase& c = GetParam();
    const QImage canvas = MorvikImageUtils::scaleImage(solidImage(c.image.width(), c.image.height(), Qt::white), c.target);
    ASSERT_EQ(canvas.size(), c.target);
    EXPECT_EQ(canvas.format(), QImage::Format_RGBA8888);
    for (int y = 0; y < canvas.height(); y += 5) {
        for (int x = 0; x < canvas.width(); x += 5)
            ASSERT_EQ(canvas.pixelColor(x, y).alpha(), c.drawn.contains(x, y) ? 255 : 0) << x << ", " << y;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Placements, Fitting,
    testing::Values(FitCase{{1000, 500}, {500, 500}, {0, 125, 500, 250}},  // centred vertically
                    FitCase{{500, 1000}, {500, 500}, {0, 0, 250, 500}},    // kept at the left edge
                    FitCase{{1000, 500}, {500, 600}, {0, 0, 500, 250}},    // kept at the top
                    FitCase{{500, 1000}, {500, 600}, {100, 0, 300, 600}},  // centred horizontally
                    FitCase{{640, 480}, {640, 480}, {0, 0, 640, 480}}));

TEST(Fitting, NothingForNoImageOrAnEmptySize)
{
    EXPECT_TRUE(MorvikImageUtils::scaleImage(QImage(), QSize(10, 10)).isNull());
    for (QSize size : {QSize(0, 10), QSize(10, 0), QSize(-5, 10)})
        EXPECT_TRUE(MorvikImageUtils::scaleImage(solidImage(4, 4, Qt::white), size).isNull());
}

TEST(EffectOwnership, EffectOneReturnsItsInputItselfWhateverTheFlag)
{
    for (bool release : {true, false}) {
        QImage frame = solidImage(16, 16, QColor(200, 100, 50));
        const qint64 key = frame.cacheKey();
        const QImage result = MorvikImageUtils::filterCPUImage(frame, 1, release);
        EXPECT_EQ(result.cacheKey(), key);  // the same pixels: no copy was made
        EXPECT_EQ(result.constBits(), frame.constBits());
        EXPECT_FALSE(frame.isNull());
    }
}

TEST(EffectOwnership, ReleasingHandsThePixelsOverWithoutACopy)
{
    QImage frame = solidImage(64, 64, QColor(200, 100, 50));
    const uchar* pixels = frame.constBits();
    const QImage result = MorvikImageUtils::filterCPUImage(frame, 3, true);
    EXPECT_TRUE(frame.isNull());
    EXPECT_EQ(result.constBits(), pixels);
}

TEST(EffectOwnership, KeepingLeavesTheCallersImageAsItWas)
{
    QImage thumbnail = solidImage(64, 64, QColor(200, 100, 50));
    const qint64 key = thumbnail.cacheKey();
    for (int effect = 2; effect <= 6; ++effect) {
        const QImage result = MorvikImageUtils::filterCPUImage(thumbnail, effect, false);
        EXPECT_FALSE(result.isNull());
        EXPECT_NE(result.constBits(), thumbnail.constBits());
    }
    EXPECT_EQ(thumbnail.cacheKey(), key);
    EXPECT_EQ(thumbnail.pixelColor(10, 10), QColor(200, 100, 50));
}

TEST(EffectOwnership, NumbersOutsideOneToSixGiveNothing)
{
    for (int effect : {0, 7, -1}) {
        for (bool release : {true, false}) {
            QImage frame = solidImage(8, 8, Qt::gray);
            platform::LogCapture log;
            EXPECT_TRUE(MorvikImageUtils::filterCPUImage(frame, effect, release).isNull());
            EXPECT_EQ(frame.isNull(), release);
            EXPECT_FALSE(log.lines().isEmpty());
        }
    }
}

QColor centreAfter(int effect, const QColor& colour)
{
    QImage image = solidImage(101, 101, colour);
    return MorvikImageUtils::filterCPUImage(image, effect, true).pixelColor(50, 50);
}

// Hand-worked, with luminance 0.2125 R + 0.7154 G + 0.0721 B and contrast around
// mid-grey 127.5.
TEST(EffectChains, ChangeAPixelAsWorkedOutByHand)
{
    // Vivid Colours: grey stays grey under saturation, then (153 - 127.5) * 1.2 + 127.5.
    EXPECT_EQ(centreAfter(2, QColor(153, 153, 153)), QColor(158, 158, 158));
    // Monochrome: luminance 117.645 -> 118, then (118 - 127.5) * 1.25 + 127.5 = 115.6;
    // and 0.6 of full scale goes to 0.625 (153 -> 159.4).
    EXPECT_EQ(centreAfter(3, QColor(200, 100, 50)), QColor(116, 116, 116));
    EXPECT_EQ(centreAfter(3, QColor(153, 153, 153)), QColor(159, 159, 159));
    // Old Film at the centre, untouched by the vignette: sepia 0.65 of grey 100 gives
    // 122.8, 113.2, 95.9 -> 123, 113, 96; contrast 1.35 gives 121.4, 107.9, 85.0.
    EXPECT_EQ(centreAfter(4, QColor(100, 100, 100)), QColor(121, 108, 85));
    // Sketch Toon of a flat picture: no edges, all white.
    EXPECT_EQ(centreAfter(5, QColor(30, 200, 90)), QColor(255, 255, 255));
}

TEST(EffectChains, OldFilmDarkensTheCorners)
{
    QImage image = solidImage(101, 101, QColor(100, 100, 100));
    const QImage out = MorvikImageUtils::filterCPUImage(image, 4, true);
    EXPECT_LT(out.pixelColor(0, 0).red(), out.pixelColor(50, 50).red() / 3);
}

// Tilt-Shift on vertical stripes of (200, 100, 50) and (50, 100, 200): the focus
// band keeps the stripes, only saturated (255, 82, 0 and 3, 103, 255 by hand);
// the top and bottom rows are blurred towards their mix.
TEST(EffectChains, TiltShiftKeepsTheFocusBandSharp)
{
    QImage stripes(120, 100, QImage::Format_RGBA8888);
    for (int x = 0; x < 120; ++x) {
        const QColor colour = (x / 6) % 2 == 0 ? QColor(200, 100, 50) : QColor(50, 100, 200);
        for (int y = 0; y < 100; ++y)
            stripes.setPixelColor(x, y, colour);
    }
    const QImage out = MorvikImageUtils::filterCPUImage(stripes, 6, true);
    for (int y = 25; y < 75; y += 7) {
        EXPECT_EQ(out.pixelColor(3, y), QColor(255, 82, 0)) << y;
        EXPECT_EQ(out.pixelColor(9, y), QColor(3, 103, 255)) << y;
    }
    EXPECT_NE(out.pixelColor(3, 0), QColor(255, 82, 0));
    EXPECT_NE(out.pixelColor(3, 99), QColor(255, 82, 0));
}

TEST(EffectNumbers, OutsideOneToSixBecomeOne)
{
    const std::pair<int, int> cases[] = {{0, 1}, {7, 1}, {-1, 1}, {1, 1}, {4, 4}, {6, 6}};
    for (const auto& [index, effect] : cases)
        EXPECT_EQ(MorvikImageUtils::getFilterByIndex(index), effect) << index;
}

}  // namespace
