// Run-loop timers on a ManualClock: one-shot and repeating, stopped from inside their
// own callback, restarted, and cancelled with their owner.
#include <gtest/gtest.h>

#include <QObject>
#include <memory>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Timer.h"

namespace {

using platform::ManualClock;
using platform::Timer;

// Runs Timer on a ManualClock and compares the times its callback recorded with exact lists. The
// table-driven test covers one-shot and repeating timers within one advance; the TimerLife tests
// cover stopping, restarting and losing the owner. A timer built directly does nothing until
// start(), whereas Timer::scheduled() is used without that call.
struct FiringCase {
    const char* name;
    double interval;
    bool repeats;
    double advance;
    std::vector<double> expectedTimes;
    bool validAfter;
};

void PrintTo(const FiringCase& c, std::ostream* out)
{
    *out << c.name;
}

// RepeatingUnevenToTheEnd fires at 0.75 and 1.5; the next deadline, 2.25, lies past 2.0, so the
// timer stays valid. A one-shot is no longer valid once it has fired.
const FiringCase kFiringCases[] = {
    {"RepeatingEveryHalfSecond", 0.5, true, 2.0, {0.5, 1.0, 1.5, 2.0}, true},
    {"RepeatingUnevenToTheEnd", 0.75, true, 2.0, {0.75, 1.5}, true},
    {"OneShotFiresOnce", 0.5, false, 2.0, {0.5}, false},
    {"NotYetDue", 3.0, true, 2.0, {}, true},
};

class TimerFiring : public ::testing::TestWithParam<FiringCase> {};

TEST_P(TimerFiring, FiresAtEachDeadline)
{
    const FiringCase& c = GetParam();
    ManualClock clock;
    std::vector<double> times;
    Timer timer(c.interval, c.repeats, [&] { times.push_back(clock.now()); });
    timer.start();

    clock.advance(c.advance);

    EXPECT_EQ(times, c.expectedTimes);
    EXPECT_EQ(timer.isValid(), c.validAfter);
}

INSTANTIATE_TEST_SUITE_P(Cases, TimerFiring, ::testing::ValuesIn(kFiringCases),
    [](const ::testing::TestParamInfo<FiringCase>& param) { return std::string(param.param.name); });

class TimerLife : public ::testing::Test {
protected:
    ManualClock clock;
    std::vector<double> times;
};

TEST_F(TimerLife, InvalidateFromItsOwnCallbackStopsIt)
{
    Timer* self = nullptr;
    Timer timer(1.0, true, [&] {
        times.push_back(clock.now());
        if (times.size() == 3)
            self->invalidate();
    });
    // Must be set before start(), since the callback dereferences it.
    self = &timer;
    timer.start();

    // Leaves room for ten firings, so stopping at three is the work of invalidate().
    clock.advance(10.0);

    const std::vector<double> expected{1.0, 2.0, 3.0};
    EXPECT_EQ(times, expected);
    EXPECT_FALSE(timer.isValid());
}

TEST_F(TimerLife, StartAgainRearmsFromNow)
{
    Timer timer(1.0, false, [&] { times.push_back(clock.now()); });
    timer.start();
    clock.advance(0.5);
    timer.start();

    // The second start() moves the deadline from 1.0 to 0.5 + 1.0 = 1.5. Time ends at 2.5, so a
    // leftover first deadline would show up as an extra entry at 1.0.
    clock.advance(2.0);

    const std::vector<double> expected{1.5};
    EXPECT_EQ(times, expected);
}

TEST_F(TimerLife, DestroyedWithItsOwnerNeverFires)
{
    auto owner = std::make_unique<QObject>();
    Timer* timer = Timer::scheduled(1.0, true, owner.get(), [&] { times.push_back(clock.now()); });
    EXPECT_TRUE(timer->isValid());
    clock.advance(1.0);
    // The raw timer pointer must not be used from here on.
    owner.reset();

    clock.advance(5.0);

    const std::vector<double> expected{1.0};
    EXPECT_EQ(times, expected);
}

}  // namespace
