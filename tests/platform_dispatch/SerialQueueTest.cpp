// A serial queue: one worker thread, tasks in the order given, sync that cannot
// deadlock on its own thread, and a destructor that finishes what was queued.
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <memory>
#include <thread>
#include <vector>

#include "platform/dispatch/Dispatch.h"

namespace {

using platform::dispatch::SerialQueue;

// Drives a SerialQueue from many threads, from inside its own tasks and through its destructor.
// Tasks write plain vectors and flags, and the test reads them only after a sync() has returned,
// which orders the accesses without a lock. The destruction tests cover a queue with tasks still
// waiting and a queue deleted by the task it is running.
TEST(SerialQueue, RunsTasksFromManyProducersInOrderOnItsOwnThread)
{
    constexpr int kProducers = 8;
    constexpr int kTasksEach = 250;
    SerialQueue queue(QStringLiteral("mediaInputQueue"));
    std::vector<std::pair<int, int>> ran;  // touched by the queue's thread only
    bool allOnQueue = true;
    {
        // The jthreads join at the end of this block, so every async() call has returned before
        // the sync() below is queued.
        std::vector<std::jthread> producers;
        for (int p = 0; p < kProducers; ++p) {
            producers.emplace_back([&, p] {
                for (int i = 0; i < kTasksEach; ++i) {
                    queue.async([&, p, i] {
                        ran.emplace_back(p, i);
                        allOnQueue = allOnQueue && queue.isCurrent();
                    });
                }
            });
        }
    }
    queue.sync([] {});  // after every task queued before it

    ASSERT_EQ(ran.size(), size_t(kProducers * kTasksEach));
    // Producers may interleave freely, but each one's own tasks must stay in order: (0,0), (1,0),
    // (0,1) passes, while (0,1) before (0,0) fails.
    std::vector<int> nextOf(kProducers, 0);
    for (const auto& [producer, index] : ran)
        EXPECT_EQ(index, nextOf[size_t(producer)]++) << "producer " << producer;
    EXPECT_TRUE(allOnQueue);
    EXPECT_FALSE(queue.isCurrent());
    EXPECT_EQ(queue.label(), QStringLiteral("mediaInputQueue"));
}

TEST(SerialQueue, SyncWaitsForEarlierTasksAndRunsInlineOnItsOwnThread)
{
    SerialQueue queue(QStringLiteral("render"));
    std::vector<int> steps;
    queue.async([&] { steps.push_back(1); });
    queue.sync([&] {
        steps.push_back(2);
        queue.sync([&] { steps.push_back(3); });  // would never run if queued behind us
        steps.push_back(4);
    });

    const std::vector<int> expected{1, 2, 3, 4};
    EXPECT_EQ(steps, expected);
}

TEST(SerialQueue, DestructionFinishesTheTasksAlreadyQueued)
{
    constexpr int kQueued = 20;
    auto queue = std::make_unique<SerialQueue>(QStringLiteral("drain"));
    std::promise<void> gate;
    std::shared_future<void> opened = gate.get_future().share();
    std::atomic<int> ran{0};
    queue->async([opened] { opened.wait(); });  // holds the rest in the queue
    for (int i = 0; i < kQueued; ++i)
        queue->async([&] { ++ran; });

    std::atomic<bool> destroying{false};
    std::jthread destroyer([&] {
        destroying = true;
        queue.reset();
    });
    // The flag is set just before reset(), so the gate stays shut until destruction is about to
    // begin; opened earlier, the tasks could all finish first and the test would show nothing.
    while (!destroying)
        std::this_thread::yield();
    gate.set_value();
    destroyer.join();

    EXPECT_EQ(ran, kQueued);
}

TEST(SerialQueue, CanBeDestroyedByOneOfItsOwnTasks)
{
    auto* queue = new SerialQueue(QStringLiteral("selfend"));
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    queue->async([&] {
        delete queue;
        // Reached only if the destructor returns on the queue's own thread, so a destructor that
        // waited for this task would leave the future unready.
        done.set_value();
    });

    EXPECT_EQ(finished.wait_for(std::chrono::seconds(10)), std::future_status::ready);
}

}  // namespace
