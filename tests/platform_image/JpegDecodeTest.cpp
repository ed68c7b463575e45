// JPEG decoding against Qt's own reader (the same libjpeg-turbo, whole image, one
// thread), scaled decoding, restart-marker bands, and damaged files.
#include <gtest/gtest.h>

#include "ImageFixtures.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/JpegDecompressor.h"
#include "platform/image/JpegReader.h"
#include "platform/image/JpegWriter.h"
#include "platform/image/RestartSegments.h"

using namespace image_fixtures;
using platform::image::decodeJpeg;
using platform::image::encodeJpeg;

namespace {

// Chooses the encoder for a case: the image layer's own, whose restart markers allow decoding in
// bands, or Qt's, whose files carry none.
enum class Writer { OursWithRestartMarkers, Qt, QtProgressive, QtGrey };

struct DecodeCase {
    const char* name;
    int width;
    int height;
    Writer writer;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in failures instead
// of the raw bytes of the struct.
void PrintTo(const DecodeCase& c, std::ostream* out)
{
    *out << c.name;
}

QByteArray jpegOf(const QImage& image, Writer writer)
{
    switch (writer) {
    case Writer::OursWithRestartMarkers:
        return encodeJpeg(image, 90);
    case Writer::Qt:
        return qtJpeg(image);
    case Writer::QtProgressive:
        return qtJpeg(image, 90, true);
    case Writer::QtGrey:
        return qtJpeg(image.convertToFormat(QImage::Format_Grayscale8));
    }
    // Reached only by a value outside the enum, since each enumerator returns above.
    return {};
}

// Holds no state; it only ties the parameter type to the suite.
class DecodeLikeQt : public testing::TestWithParam<DecodeCase> {};

// Banded decoding must give the very pixels of a whole-image decode, seams included.
TEST_P(DecodeLikeQt, GivesTheSamePixels)
{
    const DecodeCase& c = GetParam();
    const QByteArray bytes = jpegOf(detailedImage(c.width, c.height), c.writer);
    const platform::image::DecodedJpeg decoded = decodeJpeg(bytes);
    // A null image stops the test here, because comparing pixels would say nothing. The problem
    // text is checked separately, since a decode can return an image and still report a problem.
    ASSERT_FALSE(decoded.image.isNull()) << decoded.problem.toStdString();
    EXPECT_TRUE(decoded.problem.isEmpty()) << decoded.problem.toStdString();
    EXPECT_EQ(decoded.image.format(), platform::image::kPixelFormat);
    EXPECT_EQ(maxDifference(decoded.image, qtDecode(bytes)), 0);
}

// The lambda turns each case name into the test name's suffix, so names must be unique and free of
// spaces. 997 x 1003 is 62 * 16 + 5 by 62 * 16 + 11, which leaves the last column and row of
// blocks only partly filled.
INSTANTIATE_TEST_SUITE_P(
    Files, DecodeLikeQt,
    testing::Values(DecodeCase{"FullHdInBands", 1920, 1080, Writer::OursWithRestartMarkers},
                    DecodeCase{"OddSizeInBands", 997, 1003, Writer::OursWithRestartMarkers},
                    DecodeCase{"SmallInOnePiece", 64, 48, Writer::OursWithRestartMarkers},
                    DecodeCase{"NoRestartMarkers", 800, 600, Writer::Qt},
                    DecodeCase{"Progressive", 800, 600, Writer::QtProgressive},
                    DecodeCase{"Greyscale", 640, 480, Writer::QtGrey}),
    [](const testing::TestParamInfo<DecodeCase>& param) { return std::string(param.param.name); });

// Camera pictures come in several layouts, which the writer reads as they are: each
// must give the very file of the same pixels in the image layer's own layout.
TEST(EncodeJpeg, EveryPixelLayoutGivesTheSameFile)
{
    const QImage picture = detailedImage(160, 96).convertToFormat(platform::image::kPixelFormat);
    const QByteArray reference = encodeJpeg(picture, 92);
    ASSERT_FALSE(reference.isEmpty());
    // The picture is opaque, so premultiplying by alpha changes no colour and the formats without
    // alpha lose nothing. Any difference in the file therefore comes from how the writer reads the
    // layout.
    for (const QImage::Format format : {QImage::Format_RGB32, QImage::Format_ARGB32, QImage::Format_RGBX8888,
                                        QImage::Format_RGB888, QImage::Format_ARGB32_Premultiplied,
                                        QImage::Format_BGR888}) {
        EXPECT_EQ(encodeJpeg(picture.convertToFormat(format), 92), reference) << "format " << int(format);
    }
}

// Noise at the highest quality takes more than a byte a pixel, past the room the
// writer reserves up front: the file must still come out whole.
TEST(EncodeJpeg, AFileLargerThanItsFirstBufferComesOutWhole)
{
    QImage noise(512, 512, platform::image::kPixelFormat);
    quint32 state = 7;
    for (int y = 0; y < noise.height(); ++y) {
        uchar* row = noise.scanLine(y);
        for (int x = 0; x < 4 * noise.width(); ++x) {
            // The unsigned product wraps modulo 2^32, which makes the sequence the same on each
            // run. The top byte is used because the low bits of such a generator repeat after
            // short periods.
            state = state * 1664525u + 1013904223u;
            row[x] = x % 4 == 3 ? 255 : uchar(state >> 24);
        }
    }
    const QByteArray bytes = encodeJpeg(noise, 100);
    // More than 262144 bytes proves that the picture really passed one byte a pixel; a smaller
    // file would make the checks below pass without testing the growth.
    ASSERT_GT(bytes.size(), 512 * 512);
    // FF D9 is the end-of-image marker, so its presence shows that the last bytes were flushed
    // too.
    EXPECT_TRUE(bytes.endsWith("\xFF\xD9"));
    const platform::image::DecodedJpeg decoded = decodeJpeg(bytes);
    EXPECT_TRUE(decoded.problem.isEmpty()) << decoded.problem.toStdString();
    EXPECT_EQ(maxDifference(decoded.image, qtDecode(bytes)), 0);
}

// A requested longer side and the size that 1920 x 1080 must decode to.
struct ScaleCase {
    int minLongSide;
    QSize expected;
};

class ScaledDecode : public testing::TestWithParam<ScaleCase> {};

// The smallest n/8 whose longer side still reaches the size asked for.
TEST_P(ScaledDecode, PicksTheSmallestScaleThatCovers)
{
    // Static, so the picture is encoded once and shared by the parameter cases that run in one
    // process.
    static const QByteArray bytes = encodeJpeg(detailedImage(1920, 1080), 90);
    const platform::image::DecodedJpeg decoded = decodeJpeg(bytes, GetParam().minLongSide);
    EXPECT_EQ(decoded.image.size(), GetParam().expected);
}

// The longer side grows in steps of 1920 / 8 = 240. Asking for 241 just misses 240 and takes 480;
// 500 misses 480 and takes 3/8, or 720 x 405; 1080 misses 960 and takes 5/8, or 1200 x 675. Zero
// means full size, and 4000 gives full size too because a picture is never enlarged.
INSTANTIATE_TEST_SUITE_P(Sizes, ScaledDecode,
                         testing::Values(ScaleCase{150, {240, 135}}, ScaleCase{241, {480, 270}},
                                         ScaleCase{500, {720, 405}}, ScaleCase{1080, {1200, 675}},
                                         ScaleCase{0, {1920, 1080}}, ScaleCase{4000, {1920, 1080}}));

TEST(ScaledDecode, EighthSizeInBandsMatchesQt)
{
    const QByteArray bytes = encodeJpeg(detailedImage(1920, 1080), 90);
    const platform::image::DecodedJpeg decoded = decodeJpeg(bytes, 150);
    // 240 x 135 is exactly an eighth of the picture, so both decoders are asked for the same
    // reduction and can be compared without tolerance.
    EXPECT_EQ(maxDifference(decoded.image, qtDecode(bytes, QSize(240, 135))), 0);
}

TEST(RestartSegments, BandsDecodeOnTheirOwn)
{
    const QImage picture = detailedImage(320, 160);  // 10 rows of 16-pixel MCUs
    const QByteArray bytes = encodeJpeg(picture, 90);
    platform::image::JpegDecompressor header;
    // The header has to be read first: find() needs both its frame information and the offset
    // where it ends.
    ASSERT_TRUE(header.readHeader(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
    const auto layout = platform::image::RestartSegments::find(bytes, header.info(), header.headerLength());
    ASSERT_TRUE(layout.has_value());
    EXPECT_EQ(layout->mcuRows(), 10);
    EXPECT_EQ(layout->rowStep(), 1);

    // MCU rows 2 to 6; away from its cut edges the band must match the whole image.
    const QImage band = qtDecode(layout->band(2, 6));
    ASSERT_EQ(band.size(), QSize(320, 64));
    const QImage whole = qtDecode(bytes);
    EXPECT_EQ(maxDifference(band.copy(0, 16, 320, 32), whole.copy(0, 48, 320, 32)), 0);
}

TEST(RestartSegments, NoneWithoutMarkersOrWhenCut)
{
    const QImage picture = detailedImage(320, 160);
    // The first file has no restart markers and the second has lost its last 100 bytes. Both keep
    // a readable header, so the refusal has to come from find() and not from a failed header read.
    for (const QByteArray& bytes : {qtJpeg(picture), encodeJpeg(picture, 90).chopped(100)}) {
        platform::image::JpegDecompressor header;
        ASSERT_TRUE(header.readHeader(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size())));
        EXPECT_FALSE(platform::image::RestartSegments::find(bytes, header.info(), header.headerLength()).has_value());
    }
}

TEST(DamagedJpeg, TruncatedDataGivesTheRowsBeforeTheCut)
{
    const QByteArray whole = encodeJpeg(detailedImage(640, 480), 90);
    // Half of the bytes leaves the headers and the upper part of the scan. The decoder must then
    // return both an image and a problem, and callers need to look at both.
    const platform::image::DecodedJpeg decoded = decodeJpeg(whole.left(whole.size() / 2));
    ASSERT_FALSE(decoded.image.isNull());
    EXPECT_FALSE(decoded.problem.isEmpty());
    EXPECT_EQ(decoded.image.size(), QSize(640, 480));
    // The image keeps the full 640 x 480 of the header, but rows past the cut hold no decoded
    // data. Only the top 64 lines are compared, far fewer than half the file covers.
    EXPECT_EQ(maxDifference(decoded.image.copy(0, 0, 640, 64), qtDecode(whole).copy(0, 0, 640, 64)), 0);
}

TEST(DamagedJpeg, NothingFromBrokenHeadersOrForgedSizes)
{
    const QByteArray whole = encodeJpeg(detailedImage(64, 48), 90);
    QByteArray forged = whole;
    // FF C0 starts the baseline frame header. After the marker come two length bytes and one
    // precision byte, so height is at offsets 5 and 6 and width at 7 and 8.
    const qsizetype frame = forged.indexOf("\xff\xc0");
    ASSERT_GT(frame, 0);
    forged[frame + 5] = forged[frame + 6] = forged[frame + 7] = forged[frame + 8] = char(0xea);  // 60138 x 60138

    // At four bytes a pixel the forged size would need over 14 GB, so the decoder has to refuse it
    // rather than try. Each input must give a null image together with a reason.
    for (const QByteArray& bytes : {whole.left(120), QByteArray("\xff\xd8\xff\xe0 not really a JPEG"), forged}) {
        const platform::image::DecodedJpeg decoded = decodeJpeg(bytes);
        EXPECT_TRUE(decoded.image.isNull());
        EXPECT_FALSE(decoded.problem.isEmpty());
    }
}

}  // namespace
