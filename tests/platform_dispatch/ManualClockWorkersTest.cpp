// Worker threads sleeping on a ManualClock: released in time order with the timers,
// exactly when advance() reaches the end of their sleep, or early by wakeSleepers().
#include <gtest/gtest.h>

#include <QString>
#include <QStringList>
#include <QTest>
#include <atomic>
#include <functional>
#include <thread>
#include <vector>

#include "platform/dispatch/Clock.h"
#include "platform/dispatch/Dispatch.h"

namespace {

using platform::ManualClock;
namespace dispatch = platform::dispatch;

constexpr int kWaitBoundMs = 10000;  // a wait for other threads, never a measure of speed

class ManualClockWorkers : public ::testing::Test {
protected:
    void startWorker(std::function<void()> body)
    {
        ++running;
        workers.emplace_back([this, body = std::move(body)] {
            body();
            --running;
        });
    }

    // Ends whatever a failed test left sleeping or waiting for the main thread, so that
    // a fault shows as a failure, not a hang.
    void TearDown() override
    {
        EXPECT_TRUE(QTest::qWaitFor([&] {
            clock.wakeSleepers();
            return running == 0;
        }, kWaitBoundMs)) << "a worker never ended";
        workers.clear();
    }

    ManualClock clock;
    std::atomic<int> running{0};
    std::vector<std::jthread> workers;
};

TEST_F(ManualClockWorkers, SleepEndsExactlyWhenAdvanceReachesItsEnd)
{
    bool wokenEarly = true;
    double wokeAt = -1.0;
    startWorker([&] {
        wokenEarly = clock.sleepFor(2.0);
        wokeAt = clock.now();
    });
    ASSERT_TRUE(clock.waitForSleepers(1));

    clock.advance(1.5);
    EXPECT_EQ(clock.sleepingThreads(), 1);

    clock.advance(0.5);
    ASSERT_EQ(running, 0) << "advance returns once the released worker is done";
    EXPECT_FALSE(wokenEarly);
    EXPECT_EQ(wokeAt, 2.0);
    EXPECT_EQ(clock.sleepingThreads(), 0);
}

TEST_F(ManualClockWorkers, WakeSleepersEndsEverySleepEarly)
{
    std::atomic<bool> wokenEarly[2] = {false, false};
    for (int i = 0; i < 2; ++i)
        startWorker([&, i] { wokenEarly[i] = clock.sleepFor(10.0 * (i + 1)); });
    ASSERT_TRUE(clock.waitForSleepers(2));

    clock.wakeSleepers();
    ASSERT_TRUE(QTest::qWaitFor([&] { return running == 0; }, kWaitBoundMs));

    EXPECT_TRUE(wokenEarly[0]);
    EXPECT_TRUE(wokenEarly[1]);
    EXPECT_EQ(clock.now(), 0.0);
}

// A worker's sleep ending at the same moment as a timer is taken in scheduling order,
// and what the worker posts to the main thread runs before time moves on.
TEST_F(ManualClockWorkers, SleepsAndTimersInterleaveInTimeOrder)
{
    QStringList events;
    auto note = [&](const QString& what) { events.append(QStringLiteral("%1 %2").arg(what).arg(clock.now())); };
    clock.schedule(0.5, nullptr, [&] { note(QStringLiteral("timer")); });
    clock.schedule(1.5, nullptr, [&] { note(QStringLiteral("timer")); });
    clock.schedule(2.0, nullptr, [&] { note(QStringLiteral("timer")); });
    startWorker([&] {
        for (int i = 0; i < 2; ++i) {
            clock.sleepFor(1.0);
            dispatch::mainAsync([&] { note(QStringLiteral("worker")); });
        }
    });
    ASSERT_TRUE(clock.waitForSleepers(1));

    clock.advance(3.0);

    const QStringList expected{QStringLiteral("timer 0.5"), QStringLiteral("worker 1"), QStringLiteral("timer 1.5"),
        QStringLiteral("timer 2"), QStringLiteral("worker 2")};
    EXPECT_EQ(events, expected);
}

// The shape of a capture loop: hand a record to the main thread and wait for it, then
// sleep one interval. One long advance must see every step at its own time.
TEST_F(ManualClockWorkers, WorkerLoopWithMainSyncSeesEveryStepOfOneAdvance)
{
    constexpr double interval = 0.25;
    std::vector<double> recorded;  // main thread only
    startWorker([&] {
        do {
            dispatch::mainSync([&] { recorded.push_back(clock.now()); });
        } while (!clock.sleepFor(interval));
    });
    ASSERT_TRUE(clock.waitForSleepers(1));

    clock.advance(5 * interval);

    const std::vector<double> expected{0.0, 0.25, 0.5, 0.75, 1.0, 1.25};
    EXPECT_EQ(recorded, expected);
    EXPECT_EQ(clock.sleepingThreads(), 1);
}

}  // namespace
