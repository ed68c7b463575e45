/*
 * Checks level metering from raw samples up to the recorder. PeakMeter turns PCM into a peak per
 * channel, and MeteringRecorder reports it in decibels from a synthetic input that plays a
 * programme of tones. A manual clock drives the recorder tests, so time moves only when a test
 * advances it. A real microphone is involved only in checking that its start fails when there is
 * no device.
 */
#include "platform/core/Log.h"
#include "platform/dispatch/Clock.h"
#include "platform/media/MeteringRecorder.h"
#include "platform/media/MicrophoneInput.h"
#include "platform/media/PeakMeter.h"
#include "platform/media/SyntheticAudioInput.h"

#include <gtest/gtest.h>

#include <QAudioFormat>
#include <QAudioDevice>
#include <QMediaDevices>
#include <cstring>
#include <vector>

namespace {

QAudioFormat formatOf(QAudioFormat::SampleFormat sampleFormat, int channels)
{
    QAudioFormat format;
    format.setSampleRate(44100);
    format.setChannelCount(channels);
    format.setSampleFormat(sampleFormat);
    return format;
}

template <typename Sample>
QByteArray pcmOf(const std::vector<Sample>& samples)
{
    // The bytes are the samples in the machine's own order, and an uninitialised array is enough
    // because memcpy fills all of it.
    QByteArray bytes(qsizetype(samples.size() * sizeof(Sample)), Qt::Uninitialized);
    std::memcpy(bytes.data(), samples.data(), size_t(bytes.size()));
    return bytes;
}

struct PeakCase {
    const char* name;
    QAudioFormat::SampleFormat format;
    QByteArray pcm;
    double expectedPeak;
};

TEST(PeakMeter, ReadsThePeakOfEverySampleFormat)
{
    // Peaks are absolute values on a scale from 0 to 1: -32768 / 32768 gives 1.0 and 16384 / 32768
    // gives 0.5. Unsigned bytes are centred on 128, so 0 is full scale. A float of 3.0 is limited
    // to 1.0.
    const PeakCase cases[] = {
        {"int16 full scale negative", QAudioFormat::Int16, pcmOf<qint16>({0, 100, -32768, 5}), 1.0},
        {"int16 half", QAudioFormat::Int16, pcmOf<qint16>({16384, -100}), 0.5},
        {"uint8 silence", QAudioFormat::UInt8, pcmOf<quint8>({128, 128}), 0.0},
        {"uint8 low", QAudioFormat::UInt8, pcmOf<quint8>({128, 0}), 1.0},
        {"float quarter", QAudioFormat::Float, pcmOf<float>({0.1f, -0.25f}), 0.25},
        {"float clipped", QAudioFormat::Float, pcmOf<float>({3.0f}), 1.0},
    };
    for (const PeakCase& c : cases) {
        platform::PeakMeter meter;
        meter.addPcm(c.pcm.constData(), c.pcm.size(), formatOf(c.format, 1));
        EXPECT_NEAR(meter.takePeak(0), c.expectedPeak, 1e-6) << c.name;
        EXPECT_EQ(meter.takePeak(0), 0.0) << c.name << ": a take starts over";
    }
}

TEST(PeakMeter, KeepsChannelsApart)
{
    platform::PeakMeter meter;
    // Interleaved frames: channel 0 gets 16384 and -8192, channel 1 gets 0 and 32767. Positive
    // int16 full scale stays just below 1.0.
    const QByteArray stereo = pcmOf<qint16>({16384, 0, -8192, 32767});
    meter.addPcm(stereo.constData(), stereo.size(), formatOf(QAudioFormat::Int16, 2));
    EXPECT_NEAR(meter.takePeak(0), 0.5, 1e-6);
    EXPECT_NEAR(meter.takePeak(1), 32767.0 / 32768.0, 1e-6);
}

TEST(PeakMeter, DecibelsRelativeToFullScale)
{
    EXPECT_DOUBLE_EQ(platform::amplitudeToDecibels(1.0), 0.0);
    EXPECT_NEAR(platform::amplitudeToDecibels(0.1), -20.0, 1e-9);
    EXPECT_DOUBLE_EQ(platform::amplitudeToDecibels(0.0), -160.0);
    // By 20 * log10 this would be -240 dB; the floor of -160 also stands in for the infinity that
    // zero would give.
    EXPECT_DOUBLE_EQ(platform::amplitudeToDecibels(1e-12), -160.0);
}

class MeteringRecorderTest : public ::testing::Test {
protected:
    std::unique_ptr<platform::MeteringRecorder> listenTo(QList<platform::SyntheticAudioInput::Segment> programme)
    {
        // The recorder owns the input, and metering is on before recording starts, so the first
        // update already has a level to report.
        auto recorder = std::make_unique<platform::MeteringRecorder>(
            std::make_unique<platform::SyntheticAudioInput>(std::move(programme)),
            platform::MeteringRecorder::Settings{});
        EXPECT_TRUE(recorder->prepareToRecord());
        recorder->setMeteringEnabled(true);
        EXPECT_TRUE(recorder->record());
        return recorder;
    }

    double peakAfter(platform::MeteringRecorder& recorder, double seconds)
    {
        // The clock moves before the update, so each reading covers the time since the previous
        // one.
        clock.advance(seconds);
        recorder.updateMeters();
        return recorder.peakPowerForChannel(0);
    }

    // As a fixture member it outlives the recorders, which are locals of the test bodies.
    platform::ManualClock clock;
};

TEST_F(MeteringRecorderTest, FollowsTheProgrammeTickByTick)
{
    // Segments are a length and an amplitude: silence to 1.0 s, full tone to 1.5 s, half tone to
    // 2.5 s. The readings fall at 0.03, 0.93, 1.13, 1.53, 2.03 and 12.03 s. The one at 1.53 s
    // still catches the end of the full tone, and half amplitude is 20 * log10(0.5), about -6.02
    // dB.
    auto recorder = listenTo({{1.0, 0.0}, {0.5, 1.0}, {1.0, 0.5}});
    EXPECT_DOUBLE_EQ(peakAfter(*recorder, 0.03), -160.0);
    EXPECT_DOUBLE_EQ(peakAfter(*recorder, 0.9), -160.0);
    EXPECT_NEAR(peakAfter(*recorder, 0.2), 0.0, 0.01);   // the loud tone began at 1.0 s
    EXPECT_NEAR(peakAfter(*recorder, 0.4), 0.0, 0.01);
    EXPECT_NEAR(peakAfter(*recorder, 0.5), -6.02, 0.05); // only the half tone in this window
    EXPECT_NEAR(peakAfter(*recorder, 10.0), -6.02, 0.05); // the last segment holds
}

TEST_F(MeteringRecorderTest, ReportsSilenceWhileMeteringIsOffOrStopped)
{
    // The input is at full amplitude throughout, so a reading of -160 can only come from the
    // recorder's state.
    auto recorder = listenTo({{1.0, 1.0}});
    recorder->setMeteringEnabled(false);
    EXPECT_DOUBLE_EQ(peakAfter(*recorder, 0.1), -160.0);
    recorder->setMeteringEnabled(true);
    recorder->stop();
    EXPECT_FALSE(recorder->isRecording());
    EXPECT_DOUBLE_EQ(peakAfter(*recorder, 0.1), -160.0);
}

TEST_F(MeteringRecorderTest, NewRecordersTakeTheInstalledInput)
{
    platform::MeteringRecorder::setInputFactory(
        [] { return std::make_unique<platform::SyntheticAudioInput>(QList<platform::SyntheticAudioInput::Segment>{{1.0, 1.0}}); });
    auto recorder = platform::MeteringRecorder::create({});
    // The factory is shared by the whole process. It is reset before the first assertion, so a
    // failure cannot leave it in place for later tests.
    platform::MeteringRecorder::setInputFactory({});
    ASSERT_TRUE(recorder);
    recorder->setMeteringEnabled(true);
    ASSERT_TRUE(recorder->record());
    EXPECT_NEAR(peakAfter(*recorder, 0.03), 0.0, 0.01);
}

TEST(MicrophoneInput, WithoutAnInputDeviceDoesNotStart)
{
    if (!QMediaDevices::defaultAudioInput().isNull())
        GTEST_SKIP() << "this machine has a microphone";
    platform::LogCapture log;
    // Declared before the microphone, so it is destroyed after the object that was handed a
    // reference to it.
    platform::PeakMeter meter;
    platform::MicrophoneInput microphone;
    EXPECT_FALSE(microphone.start(formatOf(QAudioFormat::Int16, 1), meter));
    EXPECT_TRUE(log.contains(QStringLiteral("No audio input device")));
}

}  // namespace
