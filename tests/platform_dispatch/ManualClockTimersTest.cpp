// Timers on a ManualClock: due ones fire on the main thread in time order, each at its
// own moment, and the clock ends exactly where it was told to.
#include <gtest/gtest.h>

#include <QObject>
#include <algorithm>
#include <memory>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"

namespace {

using platform::Clock;
using platform::ManualClock;
namespace dispatch = platform::dispatch;

// Schedules callbacks that note when they ran, moves time with advance(), and compares the notes
// with an exact list. The table-driven test covers firing order within one advance; the fixture
// tests cover timers started by timers, destroyed contexts, cancellation and scheduling from a
// worker. There, record() builds callbacks that append a name and clock.now() to one shared list,
// so order and time are checked together. The dispatch::after() calls are given no clock: they
// depend on the fixture's ManualClock being Clock::current(), which the last test checks.
struct OrderCase {
    const char* name;
    std::vector<double> delays;  // scheduled in this order; a timer is named by its index
    double advance;
    std::vector<int> expectedOrder;
};

void PrintTo(const OrderCase& c, std::ostream* out)
{
    *out << c.name;
}

// Expected lists hold indexes into delays. In TiesKeepSchedulingOrder the 0.25 timers are 1 and 3
// and the 0.5 timers 0 and 2, hence 1, 3, 0, 2.
const OrderCase kOrderCases[] = {
    {"EarliestFirst", {0.75, 0.25, 0.5}, 1.0, {1, 2, 0}},
    {"TiesKeepSchedulingOrder", {0.5, 0.25, 0.5, 0.25}, 1.0, {1, 3, 0, 2}},
    {"NoOrNegativeDelayFiresAtOnce", {0.25, 0.0, -1.0}, 0.0, {1, 2}},
    {"DeadlineAtTheEndFires", {1.0, 0.5}, 1.0, {1, 0}},
    {"DeadlineBeyondTheEndWaits", {2.0, 0.5}, 1.0, {1}},
};

class ManualClockTimerOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(ManualClockTimerOrder, FiresDueTimersInDeadlineOrderAtTheirOwnTime)
{
    const OrderCase& c = GetParam();
    ManualClock clock;
    std::vector<int> fired;
    std::vector<double> firedAt;
    for (int i = 0; i < static_cast<int>(c.delays.size()); ++i) {
        // i is copied because the loop variable has moved on by the time advance() runs the
        // callback.
        clock.schedule(c.delays[size_t(i)], nullptr, [&, i] {
            fired.push_back(i);
            firedAt.push_back(clock.now());
        });
    }

    clock.advance(c.advance);

    EXPECT_EQ(fired, c.expectedOrder);
    // A negative delay counts as zero, so the timer given -1.0 must fire at 0.0. The delays are
    // exact in binary, which is why plain equality works.
    for (size_t k = 0; k < fired.size() && k < firedAt.size(); ++k)
        EXPECT_EQ(firedAt[k], std::max(c.delays[size_t(fired[k])], 0.0)) << "timer " << fired[k];
    EXPECT_EQ(clock.now(), c.advance);
}

INSTANTIATE_TEST_SUITE_P(Cases, ManualClockTimerOrder, ::testing::ValuesIn(kOrderCases),
    [](const ::testing::TestParamInfo<OrderCase>& param) { return std::string(param.param.name); });

class ManualClockTimers : public ::testing::Test {
protected:
    ManualClock clock;
    std::vector<std::pair<char, double>> fired;  // timer name, time it fired

    std::function<void()> record(char name)
    {
        return [this, name] { fired.emplace_back(name, clock.now()); };
    }
};

TEST_F(ManualClockTimers, TimersScheduledByFiredTimersRunInTheSameAdvance)
{
    clock.schedule(0.25, nullptr, [this] {
        record('A')();
        // Deadlines count from the firing time 0.25, not from the end of the advance: B is due at
        // 0.25, C at 0.5 and E at 1.25, which is past 1.0 and must wait.
        clock.schedule(0.0, nullptr, record('B'));
        clock.schedule(0.25, nullptr, record('C'));
        clock.schedule(1.0, nullptr, record('E'));
    });
    clock.schedule(0.5, nullptr, record('D'));  // same deadline as C, scheduled before it

    clock.advance(1.0);
    const std::vector<std::pair<char, double>> inWindow{{'A', 0.25}, {'B', 0.25}, {'D', 0.5}, {'C', 0.5}};
    EXPECT_EQ(fired, inWindow);

    clock.advance(0.25);
    ASSERT_EQ(fired.size(), 5u);
    EXPECT_EQ(fired.back(), std::make_pair('E', 1.25));
}

TEST_F(ManualClockTimers, DestroyedContextMeansTheCallbackNeverRuns)
{
    auto context = std::make_unique<QObject>();
    auto survivor = std::make_unique<QObject>();
    dispatch::after(0.5, context.get(), record('X'));
    // Same deadline as X but a living context, so its entry proves that the moment was reached and
    // X was really skipped.
    dispatch::after(0.5, survivor.get(), record('S'));
    context.reset();

    clock.advance(1.0);

    const std::vector<std::pair<char, double>> expected{{'S', 0.5}};
    EXPECT_EQ(fired, expected);
}

TEST_F(ManualClockTimers, CancelledTimersNeverRunWhereverCancelled)
{
    const platform::TimerId onMain = clock.schedule(0.5, nullptr, record('M'));
    const platform::TimerId onWorker = clock.schedule(0.5, nullptr, record('W'));
    platform::TimerId byEarlierTimer = 0;
    // Captures by reference because the id is assigned only on the next line; a copy would still
    // hold 0.
    clock.schedule(0.25, nullptr, [&] { clock.cancel(byEarlierTimer); });
    byEarlierTimer = clock.schedule(0.75, nullptr, record('T'));
    clock.schedule(0.75, nullptr, record('K'));

    clock.cancel(onMain);
    // Joining before advance() guarantees that the cancel has happened before the timer falls due.
    std::thread([&] { clock.cancel(onWorker); }).join();
    clock.advance(1.0);

    const std::vector<std::pair<char, double>> expected{{'K', 0.75}};
    EXPECT_EQ(fired, expected);
}

TEST_F(ManualClockTimers, TimerScheduledOnAWorkerFiresOnTheMainThread)
{
    bool onMain = false;
    std::thread([&] {
        clock.schedule(0.5, nullptr, [&] {
            record('W')();
            onMain = dispatch::isMainThread();
        });
    }).join();

    clock.advance(1.0);

    // The join above and a callback run during advance() let the test read these plain variables
    // without a lock.
    const std::vector<std::pair<char, double>> expected{{'W', 0.5}};
    EXPECT_EQ(fired, expected);
    EXPECT_TRUE(onMain);
}

TEST(ManualClockInstall, IsTheCurrentClockWhileItLives)
{
    Clock* const real = &Clock::current();
    {
        ManualClock outer;
        EXPECT_EQ(&Clock::current(), &outer);
        {
            ManualClock inner;
            EXPECT_EQ(&Clock::current(), &inner);
        }
        // Ending the inner clock must bring back the outer one, not the real clock.
        EXPECT_EQ(&Clock::current(), &outer);
    }
    EXPECT_EQ(&Clock::current(), real);
}

}  // namespace
