// The clap trigger over a synthetic sound input: the smoothing and threshold, the
// 100-tick guard between detections, and the start and end of listening.
#include <gtest/gtest.h>

#include <QObject>
#include <cmath>

#include "capture/MorvikClapTrigger.h"
#include "platform/dispatch/Clock.h"
#include "platform/media/MeteringRecorder.h"
#include "platform/media/SyntheticAudioInput.h"

namespace {

using Segment = platform::SyntheticAudioInput::Segment;

class ClapTriggerTest : public ::testing::Test {
protected:
    ~ClapTriggerTest() override
    {
        MorvikClapTrigger::stop();
        platform::MeteringRecorder::setInputFactory({});
    }

    void play(QList<Segment> programme)
    {
        platform::MeteringRecorder::setInputFactory(
            [programme] { return std::make_unique<platform::SyntheticAudioInput>(programme); });
        start = clock.now();
        ASSERT_TRUE(MorvikClapTrigger::begin(&owner, [this] { detections.append(tickNow()); }));
    }
    // The tick of listening that is running now, from 1.
    int tickNow() const { return int(std::lround((clock.now() - start) / MorvikClapTrigger::tickInterval)); }
    void listenFor(int ticks) { clock.advance(ticks * MorvikClapTrigger::tickInterval + 0.001); }

    platform::ManualClock clock;
    QObject owner;
    double start = 0.0;
    QList<int> detections;
};

// Long enough for any level left from earlier listening to die away, and for the guard.
constexpr int kQuietTicks = 300;
constexpr double kQuietSeconds = kQuietTicks * MorvikClapTrigger::tickInterval + 0.015;

TEST_F(ClapTriggerTest, SilenceIsNeverAClap)
{
    play({{1.0, 0.0}});
    listenFor(400);
    EXPECT_TRUE(detections.isEmpty());
    EXPECT_LT(MorvikClapTrigger::smoothedLevel(), 0.001);
}

TEST_F(ClapTriggerTest, AFullScaleSoundIsDetectedAtItsThirtyFourthTick)
{
    play({{kQuietSeconds, 0.0}, {1.0, 1.0}});
    listenFor(kQuietTicks + 40);
    // The first loud tick is kQuietTicks + 1: 1 - 0.95^33 is 0.816, 1 - 0.95^34 is 0.825.
    EXPECT_EQ(detections, QList<int>({kQuietTicks + 34}));
}

TEST_F(ClapTriggerTest, AShortClapLeavesTheLevelBelowTheThreshold)
{
    // Ten loud ticks lift the smoothed level only to 1 - 0.95^10, about 0.4.
    play({{kQuietSeconds, 0.0}, {0.3, 1.0}, {1.0, 0.0}});
    listenFor(kQuietTicks + 100);
    EXPECT_TRUE(detections.isEmpty());
}

TEST_F(ClapTriggerTest, AHeldSoundIsDetectedOnceEveryHundredAndOneTicks)
{
    play({{kQuietSeconds, 0.0}, {1.0, 1.0}});
    listenFor(kQuietTicks + 34 + 2 * 101 + 50);
    const int first = kQuietTicks + 34;
    EXPECT_EQ(detections, QList<int>({first, first + 101, first + 202}));
}

TEST_F(ClapTriggerTest, StopEndsTheTicksAndKeepsTheLevel)
{
    play({{1.0, 1.0}});
    listenFor(20);
    EXPECT_TRUE(MorvikClapTrigger::isListening());
    MorvikClapTrigger::stop();
    EXPECT_FALSE(MorvikClapTrigger::isListening());
    const double level = MorvikClapTrigger::smoothedLevel();
    const int ticks = MorvikClapTrigger::tickCount();
    EXPECT_GT(level, 0.5);
    listenFor(50);
    EXPECT_EQ(MorvikClapTrigger::tickCount(), ticks);
    EXPECT_EQ(MorvikClapTrigger::smoothedLevel(), level);
    MorvikClapTrigger::stop();  // not listening: nothing
    EXPECT_FALSE(MorvikClapTrigger::isListening());
}

// A machine without a microphone: the input is there but never starts.
class SilentDevice : public platform::AudioLevelInput {
public:
    bool start(const QAudioFormat&, platform::PeakMeter&) override { return false; }
    void stop() override {}
};

TEST_F(ClapTriggerTest, WithoutARecorderOrWithAnInputThatFailsNothingStarts)
{
    using Factory = std::function<std::unique_ptr<platform::AudioLevelInput>()>;
    const std::pair<const char*, Factory> cases[] = {
        {"no recorder", [] { return std::unique_ptr<platform::AudioLevelInput>(); }},
        {"input fails to start", [] { return std::make_unique<SilentDevice>(); }},
    };
    for (const auto& [what, factory] : cases) {
        SCOPED_TRACE(what);
        platform::MeteringRecorder::setInputFactory(factory);
        EXPECT_FALSE(MorvikClapTrigger::begin(&owner, [] {}));
        EXPECT_FALSE(MorvikClapTrigger::isListening());
    }
}

}  // namespace
