// The clip thumbnail's frame: a random one that decodes, never a damaged one.
#include <gtest/gtest.h>

#include <QColor>
#include <QFile>
#include <QImage>

#include "platform/core/Log.h"
#include "platform/image/JpegWriter.h"
#include "render/MorvikClipThumbnail.h"
#include "render/MorvikRenderRandom.h"
#include "support/QtPrinters.h"
#include "support/TestDirs.h"

namespace {

// The tests write a folder of JPEG files, some damaged in a chosen way, script the random source
// and ask MorvikClipThumbnail::pick for a picture. Every frame is filled with a colour derived
// from its index, so the colour at the thumbnail's centre tells which frame was taken. The cases
// fix the order of the search: up to three random draws, then the first frame in the list that
// decodes, and a null image if there is none.
enum class Frame { Good, CutShort, HugeHeader, Garbage, Missing };

// Steps of 61 degrees keep the six hues used here well apart: 0, 61, 122, 183, 244 and 305.
QColor colourOf(int index)
{
    return QColor::fromHsv((index * 61) % 360, 220, 220);
}

QByteArray jpegOf(int index)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(colourOf(index));
    return platform::image::encodeJpeg(image, 95);
}

// A real JPEG whose frame header claims 6000 x 6000 pixels: its scan data ends long
// before such a picture would.
QByteArray withHugeHeader(QByteArray jpeg)
{
    // FF C0 marks a baseline frame header. The two marker bytes, two length bytes and one
    // precision byte put the height at offset 5 and the width at offset 7.
    const qsizetype frameHeader = jpeg.indexOf(QByteArray("\xFF\xC0", 2));
    if (frameHeader >= 0) {
        for (const qsizetype field : {frameHeader + 5, frameHeader + 7}) {
            // JPEG stores sizes high byte first: 6000 is 0x1770, written as 0x17 and 0x70.
            jpeg[field] = char(6000 >> 8);
            jpeg[field + 1] = char(6000 & 0xFF);
        }
    }
    return jpeg;
}

QStringList writeFrames(const testing_support::ScratchDir& dir, const QList<Frame>& frames)
{
    QStringList paths;
    for (int i = 0; i < frames.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("Image%1.jpg").arg(i + 1));
        // Added before the kind is looked at, so a missing frame still has a path and indexes in
        // the list match those of the frames.
        paths.append(path);
        QByteArray bytes = jpegOf(i);
        switch (frames[i]) {
        case Frame::Good:
            break;
        case Frame::CutShort:
            bytes.truncate(bytes.size() / 2);
            break;
        case Frame::HugeHeader:
            bytes = withHugeHeader(bytes);
            break;
        case Frame::Garbage:
            bytes = QByteArray(4096, '\x5A');
            break;
        case Frame::Missing:
            // Goes on with the next frame, past the write below, so this path names no file.
            continue;
        }
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
    }
    return paths;
}

// Allows each channel to be off by up to 11, as JPEG coding and scaling shift colours slightly.
bool shows(const QImage& thumbnail, QColor colour)
{
    const QColor centre = thumbnail.pixelColor(thumbnail.width() / 2, thumbnail.height() / 2);
    return std::abs(centre.red() - colour.red()) < 12 && std::abs(centre.green() - colour.green()) < 12 &&
           std::abs(centre.blue() - colour.blue()) < 12;
}

class ClipThumbnail : public ::testing::Test {
protected:
    // The source is shared by the whole process, so the script must not reach later tests.
    void TearDown() override { MorvikRenderRandom::setSource({}); }
    // The random source hands out `draws` in turn, then 0.
    void drawInTurn(QList<quint32> draws)
    {
        // The lambda is mutable because it uses up its own copy of the list, one value a call.
        MorvikRenderRandom::setSource([draws]() mutable { return draws.isEmpty() ? 0u : draws.takeFirst(); });
    }
    platform::LogCapture log;
};

TEST_F(ClipThumbnail, TakesARandomFrameThatDecodesAndNeverADamagedOne)
{
    using F = Frame;
    const QList<Frame> mixed{F::Good, F::CutShort, F::HugeHeader, F::Garbage, F::Missing, F::Good};
    struct Case {
        const char* what;
        QList<Frame> frames;
        QList<quint32> draws;
        int shown;  // the frame whose picture the thumbnail shows
    };
    // Draws wrap round the list: 11 among six frames is 11 % 6 = 5. In the case with draws 1, 2,
    // 3, 5 the good frame 5 would be a fourth draw, so the search from the front finds frame 0
    // first.
    const Case cases[] = {
        {"a good draw", mixed, {5}, 5},
        {"a draw counted modulo the frames", mixed, {11}, 5},
        {"a cut-short frame, then a good one", mixed, {1, 5}, 5},
        {"a huge header, then a good one", mixed, {2, 5}, 5},
        {"three damaged draws: the first readable frame", mixed, {1, 2, 3, 5}, 0},
        {"garbage, a missing file and a cut-short one", mixed, {3, 4, 1}, 0},
        {"the first frames damaged too", {F::CutShort, F::Missing, F::Good, F::HugeHeader}, {0, 1, 3}, 2},
    };
    for (const Case& c : cases) {
        // A new folder for each case, so no file of an earlier one stands where a frame should be
        // missing.
        testing_support::ScratchDir dir;
        const QStringList paths = writeFrames(dir, c.frames);
        drawInTurn(c.draws);
        const QImage thumbnail = MorvikClipThumbnail::pick(paths, 300);
        ASSERT_FALSE(thumbnail.isNull()) << c.what;
        // 640 x 480 scaled to a longer side of 300 gives a height of 480 * 300 / 640 = 225.
        EXPECT_EQ(thumbnail.size(), QSize(300, 225)) << c.what;
        EXPECT_TRUE(shows(thumbnail, colourOf(c.shown))) << c.what;
    }
}

TEST_F(ClipThumbnail, NoFrameThatDecodesGivesNone)
{
    testing_support::ScratchDir dir;
    const QStringList paths = writeFrames(dir, {Frame::CutShort, Frame::Garbage, Frame::Missing});
    // The draws are not scripted, since no draw can find a readable frame here.
    EXPECT_TRUE(MorvikClipThumbnail::pick(paths, 300).isNull());
    EXPECT_TRUE(MorvikClipThumbnail::pick({}, 300).isNull());
}

}  // namespace
