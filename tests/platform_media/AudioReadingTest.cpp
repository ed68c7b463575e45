/*
 * Writes sound files in several formats, reads them back through AudioFileReader as 44100 Hz
 * stereo floats, and checks length, timing and error reports. Most tests go through readAll, which
 * opens a file, sets the client format, optionally skips ahead, and reads blocks until nothing
 * more comes. A loud marker at a known time shows whether resampling and skipping keep the sound
 * in place.
 */
#include "platform/core/Log.h"
#include "platform/media/AudioFileReader.h"
#include "support/SoundFixtures.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

using platform::AudioFileReader;
using testing_support::SongSpec;

// All frames of a file as 44100 Hz float stereo, in blocks of 4096.
struct ReadBack {
    qint64 frames = 0;
    int blocks = 0;
    // Seconds from where reading began to the first loud sample; -1 means that none was found.
    double loudAt = -1;
};

ReadBack readAll(const QString& path, double skipSeconds = 0)
{
    ReadBack result;
    AudioFileReader reader;
    // The client format can only be set on an open file. A failure of either leaves zero frames,
    // which the callers' checks then catch.
    if (reader.open(path) != 0 || reader.setClientFormat(44100, 2) != 0)
        return result;
    reader.skipTo(skipSeconds);
    std::vector<float> block(4096 * 2);
    qint64 got = 0;
    // Zero ends the file and a negative value reports an error; both stop the loop.
    while ((got = reader.read(block.data(), 4096)) > 0) {
        for (qint64 i = 0; i < got && result.loudAt < 0; ++i) {
            // Samples are interleaved, so index 2 * i looks at the left channel only.
            if (std::fabs(block[size_t(i) * 2]) > 0.3f)
                result.loudAt = double(result.frames + i) / 44100.0;
        }
        result.frames += got;
        ++result.blocks;
    }
    return result;
}

class AudioReadingTest : public ::testing::Test {
protected:
    QString path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
    QTemporaryDir dir;
};

struct FormatCase {
    const char* file;
    int sampleRate;
};

TEST_F(AudioReadingTest, EveryFormatReadsAsFloatStereoAt44100WithTheMarkerInPlace)
{
    // The differing rates force resampling: three seconds at 22050 Hz are 66150 frames in the file
    // but 132300 when read.
    const FormatCase cases[] = {{"s.mp3", 44100}, {"s.m4a", 48000}, {"s.flac", 22050}, {"s.ogg", 44100}, {"s.wav", 32000}};
    for (const FormatCase& c : cases) {
        SongSpec spec;
        spec.seconds = 3.0;
        spec.markerAt = 1.5;
        spec.sampleRate = c.sampleRate;
        const QString file = path(c.file);
        ASSERT_TRUE(testing_support::writeSong(file, spec));
        const ReadBack all = readAll(file);
        // The tolerance of 0.06 s, or 2646 frames, leaves room for the padding that lossy encoders
        // add.
        EXPECT_NEAR(double(all.frames) / 44100.0, 3.0, 0.06) << c.file;
        EXPECT_NEAR(all.loudAt, 1.5, 0.01) << c.file;
        const ReadBack skipped = readAll(file, 1.0);
        // Time counts from the skip target, so the marker at 1.5 s appears at 1.5 - 1.0 = 0.5 s.
        EXPECT_NEAR(skipped.loudAt, 0.5, 0.01) << c.file;
    }
}

TEST_F(AudioReadingTest, FrameCountsAreExact)
{
    struct Case {
        qint64 frames;
        int blocks;
    };
    // An exact multiple of the block ends with an empty read; a short file is one block.
    for (const Case& c : {Case{4096 * 3, 3}, Case{1000, 1}, Case{4097, 2}}) {
        const QString file = path("tone.wav");
        ASSERT_TRUE(testing_support::writeToneFrames(file, c.frames));
        const ReadBack all = readAll(file);
        EXPECT_EQ(all.frames, c.frames);
        EXPECT_EQ(all.blocks, c.blocks);
    }
}

TEST_F(AudioReadingTest, OpeningReportsFilesItCannotRead)
{
    AudioFileReader reader;
    EXPECT_LT(reader.open(path("missing.mp3")), 0);
    EXPECT_FALSE(reader.errorText().isEmpty());
    QFile text(path("text.wav"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("RIFF but not really");
    text.close();
    // The same reader is used again, so a failed open must leave it fit for another try, and a
    // read after it must report an error.
    EXPECT_LT(reader.open(text.fileName()), 0);
    float sample[2];
    EXPECT_LT(reader.read(sample, 1), 0);
}

TEST_F(AudioReadingTest, ADamagedStretchIsSkippedAndTheDecodersWordsGoToOurLogOnce)
{
    SongSpec spec;
    spec.seconds = 8.0;
    spec.tone = true;
    const QString file = path("damaged.mp3");
    ASSERT_TRUE(testing_support::writeSong(file, spec));
    QFile song(file);
    ASSERT_TRUE(song.open(QIODevice::ReadWrite));
    QByteArray bytes = song.readAll();
    // The fixed seed damages the file in the same way on each run.
    QRandomGenerator noise(3);
    for (qsizetype i = bytes.size() / 3; i < bytes.size() / 3 + 20000 && i < bytes.size(); ++i)
        bytes[i] = char(noise.bounded(256));
    // readAll left the position at the end; without the seek the damaged copy would be appended
    // after the intact song.
    song.seek(0);
    song.write(bytes);
    song.close();

    platform::LogCapture log;
    const ReadBack all = readAll(file);
    EXPECT_GT(double(all.frames) / 44100.0, 6.0);
    const QStringList lines = log.lines();
    EXPECT_FALSE(lines.filter(QStringLiteral("FFmpeg error: [mp3")).isEmpty()) << lines.join(QLatin1Char('\n')).toStdString();
    for (qsizetype i = 1; i < lines.size(); ++i)
        EXPECT_NE(lines[i], lines[i - 1]) << "said again instead of counted";
}

}  // namespace
