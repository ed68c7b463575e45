// The real clock: timers fire on the main thread through the Qt event loop, and worker
// sleeps end on time or early. These wait for real time with generous bounds only.
#include <gtest/gtest.h>

#include <QObject>
#include <QTest>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/Timer.h"

namespace {

using platform::Clock;
namespace dispatch = platform::dispatch;

constexpr int kWaitBoundMs = 10000;

TEST(SystemClock, AfterFiresOnTheMainThreadInDeadlineOrder)
{
    std::vector<int> fired;
    bool allOnMain = true;
    // Deadlines a tenth of a second apart from one origin: however slowly the calls
    // below run, their order stays that of the deadlines.
    const double deadlines[] = {0.3, 0.1, 0.2};
    const double origin = Clock::current().now();
    for (int i = 0; i < 3; ++i) {
        dispatch::after(origin + deadlines[i] - Clock::current().now(), nullptr, [&, i] {
            fired.push_back(i);
            allOnMain = allOnMain && dispatch::isMainThread();
        });
    }

    ASSERT_TRUE(QTest::qWaitFor([&] { return fired.size() == 3; }, kWaitBoundMs));
    const std::vector<int> expected{1, 2, 0};
    EXPECT_EQ(fired, expected);
    EXPECT_TRUE(allOnMain);
}

// The later timer fires only after the earlier deadlines have been handled, so once
// it ran, the cancelled and orphaned ones have had their chance.
TEST(SystemClock, CancelledAndOrphanedTimersNeverRun)
{
    Clock& clock = Clock::current();
    std::vector<char> fired;
    auto context = std::make_unique<QObject>();
    clock.cancel(clock.schedule(0.001, nullptr, [&] { fired.push_back('C'); }));
    clock.schedule(0.001, context.get(), [&] { fired.push_back('O'); });
    context.reset();
    std::jthread([&] { clock.schedule(0.002, nullptr, [&] { fired.push_back('W'); }); }).join();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !fired.empty(); }, kWaitBoundMs));
    const std::vector<char> expected{'W'};
    EXPECT_EQ(fired, expected);
}

TEST(SystemClock, RepeatingTimerRunsUntilItInvalidatesItself)
{
    int count = 0;
    platform::Timer* self = nullptr;
    platform::Timer timer(0.001, true, [&] {
        if (++count == 3)
            self->invalidate();
    });
    self = &timer;
    timer.start();

    ASSERT_TRUE(QTest::qWaitFor([&] { return !timer.isValid(); }, kWaitBoundMs));
    EXPECT_EQ(count, 3);
}

TEST(SystemClock, SleepEndsOnTimeOrEarlyWhenWoken)
{
    Clock& clock = Clock::current();
    std::future<bool> shortSleep = std::async(std::launch::async, [&] { return clock.sleepFor(0.001); });
    std::future<bool> longSleep = std::async(std::launch::async, [&] { return clock.sleepFor(3600.0); });

    EXPECT_FALSE(shortSleep.get());
    // A wake before the sleep began would be lost, so keep waking until it ends.
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            clock.wakeSleepers();
            return longSleep.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready;
        },
        kWaitBoundMs));
    EXPECT_TRUE(longSleep.get());
}

}  // namespace
