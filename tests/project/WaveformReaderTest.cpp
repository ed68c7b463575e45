// The waveform reader: one value per block of 4096 frames, the export file, failures.
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

#include "platform/core/Log.h"
#include "project/MorvikDrawAudio.h"
#include "support/SoundFixtures.h"
#include "support/WaitUntil.h"

namespace {

using testing_support::waitUntil;

// What the reader reported, from its own thread.
class Reports : public MorvikDrawAudioProtocol {
public:
    void finishedExtractingAudio(bool success) override
    {
        // Callbacks arrive on the reader's thread, so the lists are changed under the same mutex
        // that extractedReports() takes.
        std::lock_guard lock(mutex);
        extracted.append(success);
    }
    void resultFloatsArray(const QList<float>& list) override
    {
        std::lock_guard lock(mutex);
        values = list;
        results.fetch_add(1);
    }
    // Returns a copy made under the lock, so a later callback cannot change the list while a test
    // compares it.
    QList<bool> extractedReports()
    {
        std::lock_guard lock(mutex);
        return extracted;
    }
    std::mutex mutex;
    QList<bool> extracted;
    QList<float> values;
    // Counts deliveries, so a test can tell one set of values from none or from a repeated one.
    std::atomic<int> results{0};
};

class WaveformReader : public ::testing::Test {
protected:
    // Reads the file and waits for the reader to let go of its delegate.
    std::shared_ptr<Reports> read(const QString& path)
    {
        auto reports = std::make_shared<Reports>();
        // A weak pointer watches the number of owners without adding to it.
        std::weak_ptr<Reports> held = reports;
        {
            // The inner scope drops this function's hold on the reader before the wait, so the
            // reports have to arrive without it.
            std::shared_ptr<MorvikDrawAudio> reader = MorvikDrawAudio::create();
            reader->setDelegate(reports);
            reader->drawAudio(QUrl::fromLocalFile(path));
        }
        // A count of 1 means only the local pointer is left, so no callback can follow and tests
        // may read values without the lock. EXPECT is used because ASSERT cannot stand in a
        // function that returns a value.
        EXPECT_TRUE(waitUntil([&] { return held.use_count() == 1; }));
        return reports;
    }
    QTemporaryDir dir;
    platform::LogCapture log;
};

TEST_F(WaveformReader, OneValuePerBlockOfSound)
{
    struct Case {
        qint64 frames;
        int values;
    };
    // A 3-minute song, a short one, an exact multiple of the block (its last read is
    // empty) and a little more.
    for (const Case c : {Case{180 * 44100, 1938}, Case{1000, 1}, Case{4096 * 5, 5}, Case{4096 * 5 + 100, 6}}) {
        SCOPED_TRACE(c.frames);
        const QString song = dir.filePath(QStringLiteral("song.wav"));
        ASSERT_TRUE(testing_support::writeToneFrames(song, c.frames));
        const std::shared_ptr<Reports> reports = read(song);
        EXPECT_EQ(reports->extractedReports(), QList<bool>{true});
        EXPECT_EQ(reports->results.load(), 1);
        // A partly filled last block still gives a value: 180 * 44100 = 7938000 frames are 1937
        // full blocks and 4048 frames over, hence 1938.
        EXPECT_EQ(reports->values.size(), c.values);
        EXPECT_FALSE(QFile::exists(MorvikDrawAudio::exportFilePath()));
    }
    EXPECT_TRUE(log.contains(QStringLiteral("Audio spectrum buffer created")));
}

TEST_F(WaveformReader, EachValueIsTheFirstLeftSampleOfItsBlock)
{
    // Silence but for the marker, which covers blocks 20 to 22 of 4096 frames.
    testing_support::SongSpec spec;
    spec.seconds = 4.0;
    spec.markerAt = 20 * 4096 / 44100.0;
    spec.markerLength = 3 * 4096 / 44100.0;
    const QString song = dir.filePath(QStringLiteral("marked.flac"));
    ASSERT_TRUE(testing_support::writeSong(song, spec));
    const std::shared_ptr<Reports> reports = read(song);
    // Four seconds are 176400 frames: 43 full blocks and 272 frames over, which make the 44th
    // value.
    ASSERT_EQ(reports->values.size(), 44);
    for (int i = 0; i < reports->values.size(); ++i) {
        // Blocks 19 and 23 are left out along with the marker's own, so its edges may fall in a
        // neighbouring block.
        if (i < 19 || i > 23) {
            EXPECT_LT(std::fabs(reports->values[i]), 0.01f) << i;
        }
    }
    // One loud value of the two is enough, as a single sample can lie near zero even inside a loud
    // sound.
    EXPECT_GT(std::max(std::fabs(reports->values[21]), std::fabs(reports->values[22])), 0.1f);
}

TEST_F(WaveformReader, ALeftOverExportFileIsReplaced)
{
    // The export path takes no song or reader, so a file planted there is in the way of the next
    // export.
    QFile leftOver(MorvikDrawAudio::exportFilePath());
    ASSERT_TRUE(leftOver.open(QIODevice::WriteOnly));
    leftOver.write("an earlier run");
    leftOver.close();
    const QString song = dir.filePath(QStringLiteral("song.wav"));
    ASSERT_TRUE(testing_support::writeToneFrames(song, 4096 * 2));
    const std::shared_ptr<Reports> reports = read(song);
    EXPECT_EQ(reports->values.size(), 2);
    EXPECT_FALSE(QFile::exists(MorvikDrawAudio::exportFilePath()));
}

TEST_F(WaveformReader, AFailedExportReportsNoAndNoValues)
{
    // Plain text under an audio file name: the file exists but cannot be exported, while the
    // second path below has no file at all.
    QFile notes(dir.filePath(QStringLiteral("notes.mp3")));
    ASSERT_TRUE(notes.open(QIODevice::WriteOnly));
    notes.write("no sound in here");
    notes.close();
    for (const QString& path : {notes.fileName(), dir.filePath(QStringLiteral("missing.ogg"))}) {
        const std::shared_ptr<Reports> reports = read(path);
        EXPECT_EQ(reports->extractedReports(), QList<bool>{false});
        EXPECT_EQ(reports->results.load(), 0);
    }
    // Each of the two failed paths logs one such line.
    EXPECT_EQ(log.lines().filter(QStringLiteral("AVAssetExportSessionStatusFailed: ")).size(), 2);

    // A song the library gives no file for is refused at once.
    auto reports = std::make_shared<Reports>();
    std::shared_ptr<MorvikDrawAudio> reader = MorvikDrawAudio::create();
    reader->setDelegate(reports);
    // There is no wait here, so the refusal must be reported before drawAudio() returns.
    reader->drawAudio(QUrl());
    EXPECT_EQ(reports->extractedReports(), QList<bool>{false});
}

TEST_F(WaveformReader, ReadsIntoChannelBuffersWithTheRestZeroed)
{
    const QString song = dir.filePath(QStringLiteral("short.wav"));
    ASSERT_TRUE(testing_support::writeToneFrames(song, 100));
    std::shared_ptr<MorvikDrawAudio> reader = MorvikDrawAudio::create();
    // Opening returns 0 on success and a negative number on failure, and it comes before any read.
    ASSERT_EQ(reader->openFileForRead(QUrl::fromLocalFile(song), 44100, 2), 0);
    std::vector<std::vector<float>> buffers(2);
    // The call asks for 4096 frames and returns the 100 that exist, yet each channel buffer is
    // sized to the full 4096.
    EXPECT_EQ(reader->readFloatsConsecutive(4096, &buffers), 100);
    ASSERT_EQ(buffers[0].size(), 4096u);
    EXPECT_GT(std::fabs(buffers[0][10]) + std::fabs(buffers[1][10]), 0.0f);
    // Frame 200 lies past the song's 100 frames, in the zeroed part.
    EXPECT_EQ(buffers[0][200], 0.0f);
    EXPECT_LT(reader->openFileForRead(QUrl::fromLocalFile(dir.filePath(QStringLiteral("none.wav"))), 44100, 2), 0);
    EXPECT_TRUE(log.lines().filter(QStringLiteral("!!! Error in ExtAudioFileOpenURL, ")).size() == 1);
}

}  // namespace
