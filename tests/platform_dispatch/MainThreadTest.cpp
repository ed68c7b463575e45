// Hand-offs to the main thread, and detached threads.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"
#include "platform/dispatch/HandOff.h"

namespace {

namespace dispatch = platform::dispatch;

constexpr int kWaitBoundMs = 10000;  // a wait for other threads, never a measure of speed

TEST(MainSync, FromAWorkerWaitsForTheValueSetOnTheMainThread)
{
    int mainOnlyValue = 41;  // touched by the main thread only
    std::promise<std::pair<int, bool>> result;
    std::future<std::pair<int, bool>> seen = result.get_future();
    std::jthread worker([&] {
        int value = 0;
        bool ranOnMain = false;
        dispatch::mainSync([&] {
            value = ++mainOnlyValue;
            ranOnMain = dispatch::isMainThread();
        });
        result.set_value({value, ranOnMain});
    });

    ASSERT_TRUE(QTest::qWaitFor([&] { return seen.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        kWaitBoundMs));
    EXPECT_EQ(seen.get(), std::make_pair(42, true));
}

TEST(MainSync, OnTheMainThreadRunsInline)
{
    bool ran = false;
    EXPECT_TRUE(dispatch::mainSync([&] { ran = true; }));
    EXPECT_TRUE(ran);
}

// At shutdown the application deletes the events still posted to it; a worker waiting
// in mainSync must come back with a failure, not wait for ever.
TEST(MainSync, ReturnsFalseWhenItsTaskIsDroppedUnrun)
{
    // Shared with the worker, which a broken mainSync leaves waiting after the test.
    struct Outcome {
        std::atomic<bool> ran{false};
        std::promise<bool> result;
    };
    auto outcome = std::make_shared<Outcome>();
    std::future<bool> returned = outcome->result.get_future();
    std::thread worker([outcome] { outcome->result.set_value(dispatch::mainSync([outcome] { outcome->ran = true; })); });

    // Deletes posted events without delivering them, until the worker has come back.
    bool back = false;
    for (int waited = 0; !back && waited < kWaitBoundMs; ++waited) {
        QCoreApplication::removePostedEvents(QCoreApplication::instance(), QEvent::MetaCall);
        back = returned.wait_for(std::chrono::milliseconds(1)) == std::future_status::ready;
    }
    if (!back) {
        worker.detach();
        FAIL() << "mainSync still waits for a task that was deleted";
    }
    worker.join();
    EXPECT_FALSE(returned.get());
    EXPECT_FALSE(outcome->ran);
}

TEST(HandOff, WaiterLearnsWhetherTheTaskRanOrWasDropped)
{
    for (const bool runIt : {true, false}) {
        bool ran = false;
        const std::function<void()> fn = [&] { ran = true; };
        dispatch::detail::HandOff handOff(fn);
        std::function<void()> task = handOff.task();
        std::promise<bool> result;
        std::future<bool> returned = result.get_future();
        std::jthread waiter([&] { result.set_value(handOff.wait()); });
        if (runIt)
            task();
        task = nullptr;  // the queue lets go of its task, run or not

        ASSERT_EQ(returned.wait_for(std::chrono::milliseconds(kWaitBoundMs)), std::future_status::ready) << runIt;
        EXPECT_EQ(returned.get(), runIt);
        EXPECT_EQ(ran, runIt);
    }
}

TEST(MainAsync, RunsLaterOnTheMainThreadInPostingOrder)
{
    constexpr int kTasks = 50;
    std::vector<int> order;  // main thread only
    bool allOnMain = true;
    std::jthread([&] {
        for (int i = 0; i < kTasks; ++i) {
            dispatch::mainAsync([&, i] {
                order.push_back(i);
                allOnMain = allOnMain && dispatch::isMainThread();
            });
        }
    }).join();
    dispatch::mainAsync([&] { order.push_back(kTasks); });
    EXPECT_TRUE(order.empty()) << "queued work must wait for the event loop";

    ASSERT_TRUE(QTest::qWaitFor([&] { return order.size() == kTasks + 1; }, kWaitBoundMs));
    for (int i = 0; i <= kTasks; ++i)
        EXPECT_EQ(order[size_t(i)], i);
    EXPECT_TRUE(allOnMain);
}

// Fulfilled when a thread's thread-local objects are destroyed, that is when it ends.
// Shared, so the promise outlives a thread still inside set_value().
struct ThreadEndSignal {
    std::shared_ptr<std::promise<void>> ended;
    ~ThreadEndSignal() { ended->set_value(); }
};

TEST(DetachThread, RunsOffTheMainThreadAndEndsByItself)
{
    std::promise<bool> ranOnMain;
    auto ended = std::make_shared<std::promise<void>>();
    std::future<bool> onMain = ranOnMain.get_future();
    std::future<void> threadEnded = ended->get_future();
    dispatch::detachThread([&ranOnMain, ended] {
        thread_local ThreadEndSignal endSignal{ended};
        ranOnMain.set_value(dispatch::isMainThread());
    });

    ASSERT_EQ(threadEnded.wait_for(std::chrono::milliseconds(kWaitBoundMs)), std::future_status::ready);
    EXPECT_FALSE(onMain.get());
    EXPECT_TRUE(dispatch::isMainThread());
}

}  // namespace
