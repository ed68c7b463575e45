/*
 * Writes short movies with MovieWriter into scratch folders and reads them back through a probe, a
 * frame decoder or ffprobe, so the checks rest on the finished file as well as on return values.
 * Calls run in one order: addVideoInput, startWriting, frames with rising times, finishWriting.
 * Starting a session and marking the input finished fit between these; several tests leave both
 * out and still expect a complete movie. Tests that need just a valid file go through writeMovie.
 */
#include "platform/core/Log.h"
#include "platform/media/MovieWriter.h"
#include "platform/media/PixelBuffer.h"
#include "support/MovieProbe.h"
#include "support/QtPrinters.h"
#include "support/TestDirs.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QProcess>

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
    // The session starts at zero in the frames' own timescale, so a frame time of 2 at 10 fps lies
    // 2/10 s into the movie.
    writer.startSessionAtSourceTime(platform::mediaTimeMake(0, fps));
    for (qint64 time : frameTimes) {
        // The hue moves 37 degrees per time unit and wraps at 360, so neighbouring frames differ:
        // times 0, 2, 3, 4 and 5 give hues 0, 74, 111, 148 and 185.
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

    // The writer inside writeMovie has gone out of scope by now, so the probe sees what is on disk
    // and nothing held in memory.
    const testing_support::MovieInfo movie = testing_support::probeMovie(path);
    ASSERT_TRUE(movie.opened);
    EXPECT_EQ(movie.majorBrand, QString::fromLatin1(GetParam().brand));
    EXPECT_EQ(movie.codec, QStringLiteral("h264"));
    EXPECT_EQ(movie.width, 320);
    EXPECT_EQ(movie.height, 240);
    ASSERT_EQ(movie.frameSeconds.size(), 5);
    // The gap after the first frame must survive: frame 1 sits at 2/10 = 0.2 s. A writer that
    // numbered frames evenly would put it at 0.1 s and miss the 1e-9 bound.
    const QList<double> expected{0.0, 0.2, 0.3, 0.4, 0.5};
    for (int i = 0; i < 5; ++i)
        EXPECT_NEAR(movie.frameSeconds[i], expected[i], 1e-9) << "frame " << i;
    EXPECT_TRUE(movie.indexBeforeData);
}

// Brands are four characters long, so the QuickTime one is padded with two spaces; trimming them
// would break the comparison.
INSTANTIATE_TEST_SUITE_P(Containers, MovieWriterContainers,
                         ::testing::Values(ContainerCase{MovieWriter::FileType::MPEG4, "clip.mp4", "isom"},
                                           ContainerCase{MovieWriter::FileType::QuickTimeMovie, "clip.mov", "qt  "}));

// A player converts a tagged stream back with its tags; untagged HD it takes as BT.709
// and small frames as BT.601. Tagged BT.709 at every size, the colours come back.
TEST(MovieWriter, KeepsTheFramesColoursAtEverySize)
{
    struct Case {
        QSize size;
        QColor colour;
    };
    // The sizes lie on both sides of the SD and HD divide and include a portrait frame. 1444 and
    // 1080 are no multiples of 16, the H.264 macroblock size, so the coded picture is larger than
    // the visible one.
    const Case cases[] = {
        {{64, 48}, QColor(200, 60, 40)},     {{640, 480}, QColor(200, 60, 40)},
        {{1280, 720}, QColor(200, 60, 40)},  {{1444, 1080}, QColor(200, 60, 40)},
        {{1280, 720}, QColor(30, 160, 220)}, {{720, 1280}, QColor(240, 230, 40)},
    };
    // Room for rounding and lossy coding, yet tight enough to catch a wrong matrix: (200, 60, 40)
    // has a luma near 100 with BT.601 weights and near 88 with BT.709. Encoding with the first and
    // decoding with the second would return red near 212.
    constexpr int kTolerance = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.size.width() << "x" << c.size.height() << " " << c.colour.name().toStdString());
        testing_support::ScratchDir dir;
        const QString path = dir.filePath(QStringLiteral("colour.mp4"));
        MovieWriter writer(path, MovieWriter::FileType::MPEG4);
        writer.addVideoInput(c.size.width(), c.size.height());
        ASSERT_TRUE(writer.startWriting());
        ASSERT_TRUE(writer.appendPixelBuffer(filled(c.size.width(), c.size.height(), c.colour),
                                             platform::mediaTimeMake(0, 24)));
        ASSERT_TRUE(writer.finishWriting());

        const testing_support::MovieInfo movie = testing_support::probeMovie(path);
        EXPECT_EQ(movie.colourSpace, QStringLiteral("bt709"));
        EXPECT_EQ(movie.colourPrimaries, QStringLiteral("bt709"));
        EXPECT_EQ(movie.colourTransfer, QStringLiteral("bt709"));
        EXPECT_EQ(movie.colourRange, QStringLiteral("tv"));
        const QImage frame = testing_support::decodeFrame(path, 0);
        ASSERT_FALSE(frame.isNull());
        for (const QPoint at : {QPoint(c.size.width() / 2, c.size.height() / 2), QPoint(4, 4)}) {
            const QColor shown = frame.pixelColor(at);
            EXPECT_NEAR(shown.red(), c.colour.red(), kTolerance);
            EXPECT_NEAR(shown.green(), c.colour.green(), kTolerance);
            EXPECT_NEAR(shown.blue(), c.colour.blue(), kTolerance);
        }
    }
}

// What players read: ffprobe's own report of the stream.
TEST(MovieWriter, FfprobeReportsBt709)
{
    testing_support::ScratchDir dir;
    const QString path = dir.filePath(QStringLiteral("tags.mov"));
    ASSERT_TRUE(writeMovie(path, MovieWriter::FileType::QuickTimeMovie, {1280, 720}, 10, {0, 2}));
    QProcess ffprobe;
    ffprobe.start(QStringLiteral("ffprobe"),
                  {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-select_streams"), QStringLiteral("v:0"),
                   QStringLiteral("-show_entries"),
                   QStringLiteral("stream=color_space,color_primaries,color_transfer,color_range"),
                   QStringLiteral("-of"), QStringLiteral("default=noprint_wrappers=1"), path});
    if (!ffprobe.waitForStarted())
        GTEST_SKIP() << "no ffprobe here";
    ASSERT_TRUE(ffprobe.waitForFinished(60000));
    const QStringList lines = QString::fromUtf8(ffprobe.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The list follows the order in which ffprobe prints the fields, which is not the order they
    // were asked for above.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("color_range=tv"), QStringLiteral("color_space=bt709"),
                                  QStringLiteral("color_transfer=bt709"), QStringLiteral("color_primaries=bt709")}));
}

TEST(MovieWriter, OddSizesLoseTheirLastColumnAndRow)
{
    testing_support::ScratchDir dir;
    const QString path = dir.filePath(QStringLiteral("odd.mp4"));
    // H.264 with 4:2:0 colour needs even sides, so 1445 becomes 1444 and 1081 becomes 1080. The
    // frames handed in keep their odd size and must still be accepted.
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
    // (8, 8) lies inside the 32 by 32 white square and (56, 56) outside it; the limits of 220 and
    // 30 leave room for lossy coding.
    EXPECT_GT(frame.pixelColor(8, 8).lightness(), 220);
    EXPECT_LT(frame.pixelColor(56, 56).lightness(), 30);
}

TEST(MovieWriter, RefusesTimesThatDoNotIncrease)
{
    testing_support::ScratchDir dir;
    MovieWriter writer(dir.filePath(QStringLiteral("times.mp4")), MovieWriter::FileType::MPEG4);
    writer.addVideoInput(32, 32);
    ASSERT_TRUE(writer.startWriting());
    // The first frame needn't be at zero; 3/10 then becomes the time that later frames have to
    // pass.
    EXPECT_TRUE(writer.appendPixelBuffer(filled(32, 32, Qt::gray), platform::mediaTimeMake(3, 10)));
    platform::LogCapture log;
    // An equal time is refused as well as an earlier one, 1/10. Neither refusal changes the
    // status, so the movie with its one frame can still be finished.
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
    // Starting succeeds here; it is finishing with no frame appended that fails.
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
    // The time 1/10 would be in order, so the refusal comes from markAsFinished alone; the frame
    // taken before it still makes a complete movie.
    EXPECT_FALSE(writer.appendPixelBuffer(filled(32, 32, Qt::gray), platform::mediaTimeMake(1, 10)));
    EXPECT_TRUE(writer.finishWriting());
}

}  // namespace
