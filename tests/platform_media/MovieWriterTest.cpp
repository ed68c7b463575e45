#include "platform/core/Log.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/PixelBuffer.h"
#include "support/MovieProbe.h"
#include "support/QtPrinters.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

using platform::MovieWriter;

platform::PixelBuffer filled(int width, int height, QColor colour)
{
    platform::PixelBuffer buffer(width, height);
    buffer.image().fill(colour);
    return buffer;
}

// Writes frames at the given times (in frames of `fps`) and finishes the movie.
bool writeMovie(const QString& path, MovieWriter::FileType type, QSize size, int fps, const QList<qint64>& frameTimes)
{
    MovieWriter writer(path, type);
    writer.setShouldOptimizeForNetworkUse(true);
    writer.addVideoInput(size.width(), size.height());
    if (!writer.startWriting())
        return false;
    writer.startSessionAtSourceTime(platform::mediaTimeMake(0, fps));
    for (qint64 time : frameTimes) {
        const QColor colour = QColor::fromHsv(int(time * 37 % 360), 200, 220);
        if (!writer.appendPixelBuffer(filled(size.width(), size.height(), colour), platform::mediaTimeMake(time, fps)))
            return false;
    }
    writer.markAsFinished();
    return writer.finishWriting() && writer.status() == MovieWriter::Status::Completed;
}

struct ContainerCase {
    MovieWriter::FileType type;
    const char* fileName;
    const char* brand;
};

class MovieWriterContainers : public ::testing::TestWithParam<ContainerCase> {};

TEST_P(MovieWriterContainers, WritesH264WithExactFrameTimesAndTheIndexFirst)
{
    testing_support::ScratchDir dir;
    const QString path = dir.filePath(QString::fromLatin1(GetParam().fileName));
    // The render loop's times at 10 fps: the first frame at 0, then 2/10, 3/10 ...
    ASSERT_TRUE(writeMovie(path, GetParam().type, {320, 240}, 10, {0, 2, 3, 4, 5}));

    const testing_support::MovieInfo movie = testing_support::probeMovie(path);
    ASSERT_TRUE(movie.opened);
    EXPECT_EQ(movie.majorBrand, QString::fromLatin1(GetParam().brand));
    EXPECT_EQ(movie.codec, QStringLiteral("h264"));
    EXPECT_EQ(movie.width, 320);
    EXPECT_EQ(movie.height, 240);
    ASSERT_EQ(movie.frameSeconds.size(), 5);
    const QList<double> expected{0.0, 0.2, 0.3, 0.4, 0.5};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(movie.frameSeconds[i], expected[i], 1e-9) << "frame " << i;
    EXPECT_TRUE(movie.indexBeforeData);
}

INSTANTIATE_TEST_SUITE_P(Containers, MovieWriterContainers,
                         ::testing::Values(ContainerCase{MovieWriter::FileType::MPEG4, "clip.mp4", "isom"},
                                           ContainerCase{MovieWriter::FileType::QuickTimeMovie, "clip.mov", "qt  "}));

TEST(MovieWriter, KeepsTheFramesColours)
{
    testing_support::ScratchDir dir;
    const QString path = dir.filePath(QStringLiteral("red.mp4"));
    MovieWriter writer(path, MovieWriter::FileType::MPEG4);
    writer.addVideoInput(64, 48);
    ASSERT_TRUE(writer.startWriting());
    platform::PixelBuffer half(64, 48);  // black, with a red left half
    QPainter(&half.image()).fillRect(0, 0, 32, 48, Qt::red);
    ASSERT_TRUE(writer.appendPixelBuffer(half, platform::mediaTimeMake(0, 24)));
    ASSERT_TRUE(writer.finishWriting());

    const QImage frame = testing_support::decodeFrame(path, 0);
    ASSERT_FALSE(frame.isNull());
    const QColor left = frame.pixelColor(8, 24);
    const QColor right = frame.pixelColor(56, 24);
    EXPECT_GT(left.red(), 200);
    EXPECT_LT(left.green(), 50);
    EXPECT_LT(right.red() + right.green() + right.blue(), 60);
}

TEST(MovieWriter, OddSizesLoseTheirLastColumnAndRow)
{
    testing_support::ScratchDir dir;
    const QString path = dir.filePath(QStringLiteral("odd.mp4"));
    ASSERT_TRUE(writeMovie(path, MovieWriter::FileType::MPEG4, {1445, 1081}, 10, {0, 2}));
    const testing_support::MovieInfo movie = testing_support::probeMovie(path);
    EXPECT_EQ(movie.width, 1444);
    EXPECT_EQ(movie.height, 1080);
}

TEST(MovieWriter, AFrameOfAnotherSizeIsDrawnAtTheTopLeftOverBlack)
{
    testing_support::ScratchDir dir;
    const QString path = dir.filePath(QStringLiteral("small.mp4"));
    MovieWriter writer(path, MovieWriter::FileType::MPEG4);
    writer.addVideoInput(64, 64);
    ASSERT_TRUE(writer.startWriting());
    ASSERT_TRUE(writer.appendPixelBuffer(filled(32, 32, Qt::white), platform::mediaTimeMake(0, 10)));
    ASSERT_TRUE(writer.finishWriting());
    const QImage frame = testing_support::decodeFrame(path, 0);
    ASSERT_FALSE(frame.isNull());
    EXPECT_GT(frame.pixelColor(8, 8).lightness(), 220);
    EXPECT_LT(frame.pixelColor(56, 56).lightness(), 30);
}

TEST(MovieWriter, RefusesTimesThatDoNotIncrease)
{
    testing_support::ScratchDir dir;
    MovieWriter writer(dir.filePath(QStringLiteral("times.mp4")), MovieWriter::FileType::MPEG4);
    writer.addVideoInput(32, 32);
    ASSERT_TRUE(writer.startWriting());
    EXPECT_TRUE(writer.appendPixelBuffer(filled(32, 32, Qt::gray), platform::mediaTimeMake(3, 10)));
    platform::LogCapture log;
    EXPECT_FALSE(writer.appendPixelBuffer(filled(32, 32, Qt::gray), platform::mediaTimeMake(3, 10)));
    EXPECT_FALSE(writer.appendPixelBuffer(filled(32, 32, Qt::gray), platform::mediaTimeMake(1, 10)));
    EXPECT_EQ(writer.status(), MovieWriter::Status::Writing);
    EXPECT_TRUE(writer.finishWriting());
}

TEST(MovieWriter, FailuresShowInTheStatus)
{
    testing_support::ScratchDir dir;
    platform::LogCapture log;

    MovieWriter unwritable(dir.filePath(QStringLiteral("no/such/folder/clip.mp4")), MovieWriter::FileType::MPEG4);
    unwritable.addVideoInput(32, 32);
    EXPECT_FALSE(unwritable.startWriting());
    EXPECT_EQ(unwritable.status(), MovieWriter::Status::Failed);
    EXPECT_FALSE(unwritable.isReadyForMoreMediaData());

    MovieWriter sizeless(dir.filePath(QStringLiteral("sizeless.mp4")), MovieWriter::FileType::MPEG4);
    EXPECT_FALSE(sizeless.startWriting());
    EXPECT_EQ(sizeless.status(), MovieWriter::Status::Failed);

    MovieWriter empty(dir.filePath(QStringLiteral("empty.mp4")), MovieWriter::FileType::MPEG4);
    empty.addVideoInput(32, 32);
    ASSERT_TRUE(empty.startWriting());
    EXPECT_FALSE(empty.finishWriting());
    EXPECT_EQ(empty.status(), MovieWriter::Status::Failed);
    EXPECT_FALSE(log.lines().isEmpty());
}

TEST(MovieWriter, TakesNoFramesAfterMarkedFinished)
{
    testing_support::ScratchDir dir;
    MovieWriter writer(dir.filePath(QStringLiteral("done.mp4")), MovieWriter::FileType::MPEG4);
    writer.addVideoInput(32, 32);
    ASSERT_TRUE(writer.startWriting());
    EXPECT_TRUE(writer.isReadyForMoreMediaData());
    ASSERT_TRUE(writer.appendPixelBuffer(filled(32, 32, Qt::gray), platform::mediaTimeMake(0, 10)));
    writer.markAsFinished();
    EXPECT_FALSE(writer.isReadyForMoreMediaData());
    EXPECT_FALSE(writer.appendPixelBuffer(filled(32, 32, Qt::gray), platform::mediaTimeMake(1, 10)));
    EXPECT_TRUE(writer.finishWriting());
}

}  // namespace
