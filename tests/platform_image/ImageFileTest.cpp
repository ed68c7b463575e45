// Reading image files: JPEG through our decoder, other formats through Qt, and every
// kind of file that is not an image.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImageWriter>

#include "ImageFixtures.h"
#include "support/QtPrinters.h"
#include "support/TestDirs.h"
#include "platform/core/Log.h"
#include "platform/image/ImageFile.h"
#include "platform/image/ImageFormat.h"
#include "platform/image/JpegWriter.h"

using namespace image_fixtures;
using platform::image::readImageFile;

namespace {

// Builds image files in memory, writes them to a scratch folder, reads them back with
// readImageFile() and checks both the image and the log. Damaged inputs are valid encodings cut
// short. Unreadable input must give a null image and a log line naming the path, while a JPEG cut
// late in its data must give an image and such a line. Each LogCapture has to exist before the
// read it observes.
QByteArray pngOf(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, "PNG"));
    return bytes;
}

// Looks for the path anywhere in a line, so the tests don't depend on the wording of the message.
bool loggedAbout(const platform::LogCapture& log, const QString& path)
{
    for (const QString& line : log.lines()) {
        if (line.contains(path))
            return true;
    }
    return false;
}

struct BadFile {
    const char* name;
    QByteArray bytes;  // null: no file at all
};

void PrintTo(const BadFile& c, std::ostream* out)
{
    *out << c.name;
}

class ImageFileBadInput : public testing::TestWithParam<BadFile> {
protected:
    testing_support::ScratchDir dir;
};

TEST_P(ImageFileBadInput, GivesNoImageAndSaysWhich)
{
    const BadFile& c = GetParam();
    const QString path = dir.filePath(QString::fromLatin1(c.name));
    // QByteArray("") is empty but not null, so empty.jpg is written with zero bytes, while
    // missing.jpg is never created.
    if (!c.bytes.isNull())
        writeFile(path, c.bytes);
    for (int maxPixelSize : {0, 150}) {
        // A new capture for each pass keeps the first read's message from satisfying the second
        // check.
        platform::LogCapture log;
        EXPECT_TRUE(readImageFile(path, maxPixelSize).isNull());
        EXPECT_TRUE(loggedAbout(log, path)) << log.lines().join('\n').toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, ImageFileBadInput,
    testing::Values(BadFile{"missing.jpg", QByteArray()}, BadFile{"empty.jpg", QByteArray("")},
                    BadFile{"notes.txt", QByteArray("not an image at all\n")},
                    BadFile{"header-only.jpg", platform::image::encodeJpeg(detailedImage(64, 64), 90).left(100)},
                    BadFile{"half.png", pngOf(detailedImage(64, 64)).left(300)}),
    [](const testing::TestParamInfo<BadFile>& param) {
        // GoogleTest parameter names can't contain dots or dashes, so header-only.jpg becomes
        // header_only_jpg.
        std::string name = param.param.name;
        std::replace(name.begin(), name.end(), '.', '_');
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

TEST(ImageFile, AFolderIsNoImage)
{
    testing_support::ScratchDir dir;
    platform::LogCapture log;
    EXPECT_TRUE(readImageFile(dir.path()).isNull());
    EXPECT_TRUE(loggedAbout(log, dir.path()));
}

TEST(ImageFile, TruncatedJpegGivesItsDecodedPartAndSaysSo)
{
    testing_support::ScratchDir dir;
    const QByteArray whole = platform::image::encodeJpeg(detailedImage(320, 240), 90);
    const QString path = writeFile(dir.filePath(QStringLiteral("cut.jpg")), whole.left(whole.size() * 2 / 3));
    platform::LogCapture log;
    // The size is that of the whole picture, although a third of the bytes is gone.
    EXPECT_EQ(readImageFile(path).size(), QSize(320, 240));
    EXPECT_TRUE(loggedAbout(log, path));
}

TEST(ImageFile, PngReadThroughQtInOurFormat)
{
    testing_support::ScratchDir dir;
    QImage picture = detailedImage(300, 200);
    picture.setPixelColor(0, 0, QColor(10, 20, 30, 128));  // alpha kept, not premultiplied
    const QString path = writeFile(dir.filePath(QStringLiteral("button.png")), pngOf(picture));

    const QImage whole = readImageFile(path);
    EXPECT_EQ(whole.format(), platform::image::kPixelFormat);
    // PNG is lossless, so every pixel must match exactly, including the half-transparent one.
    EXPECT_EQ(maxDifference(whole, picture), 0);
    // The longer side goes from 300 to 150, and the same factor takes 200 to 100.
    EXPECT_EQ(readImageFile(path, 150).size(), QSize(150, 100));
}

// Decoded at 3/8 (720 x 405), then scaled down smoothly to 500 on the longer side.
TEST(ImageFile, JpegThumbnailFitsTheLongerSide)
{
    testing_support::ScratchDir dir;
    const QImage picture = solidImage(1920, 1080, QColor(200, 120, 40));
    const QString path = writeFile(dir.filePath(QStringLiteral("Image1.jpg")), platform::image::encodeJpeg(picture, 90));
    const QImage thumbnail = readImageFile(path, 500);
    // 1080 * 500 / 1920 = 281.25, which gives 281 rows.
    EXPECT_EQ(thumbnail.size(), QSize(500, 281));
    EXPECT_EQ(thumbnail.format(), platform::image::kPixelFormat);
    // JPEG is lossy, so even a flat colour is allowed to be off by up to 2.
    EXPECT_LE(maxDifference(thumbnail, solidImage(500, 281, QColor(200, 120, 40))), 2);
}

}  // namespace
