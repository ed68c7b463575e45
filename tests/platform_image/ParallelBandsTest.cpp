// The worker pool behind the banded passes: every task once, from any thread.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "platform/image/ParallelBands.h"

namespace {

TEST(ParallelFor, RunsEveryTaskExactlyOnceFromManyCallersAtOnce)
{
    constexpr int kCallers = 6;
    constexpr int kTasks = 500;
    // Atomics can be neither copied nor moved, so each inner vector is built at its final length
    // and then moved into place as a whole.
    std::vector<std::vector<std::atomic<int>>> runs(kCallers);
    for (auto& counts : runs)
        counts = std::vector<std::atomic<int>>(kTasks);
    std::vector<std::thread> callers;
    for (int c = 0; c < kCallers; ++c) {
        // The caller number is captured by value because the loop changes it while earlier threads
        // are still running.
        callers.emplace_back([&, c] {
            for (int round = 0; round < 20; ++round)
                platform::image::parallelFor(kTasks, [&](int i) { ++runs[size_t(c)][size_t(i)]; });
        });
    }
    for (std::thread& caller : callers)
        caller.join();
    for (const auto& counts : runs) {
        for (const std::atomic<int>& count : counts)
            ASSERT_EQ(count.load(), 20);
    }
}

TEST(ForEachRowBand, CoversEveryRowOnceInOrderedBands)
{
    for (int rows : {1, 7, 1080}) {
        std::vector<std::atomic<int>> seen(static_cast<size_t>(rows));
        platform::image::forEachRowBand(rows, 1920, [&](int first, int end) {
            // Bands are half-open and never empty.
            ASSERT_LT(first, end);
            for (int y = first; y < end; ++y)
                ++seen[size_t(y)];
        });
        for (const std::atomic<int>& count : seen)
            ASSERT_EQ(count.load(), 1);
    }
}

}  // namespace
