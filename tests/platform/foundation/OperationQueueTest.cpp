/*
 * Checks the concurrency limit, start order and cancellation of the queue under simulated time.
 * Operations sleep on the shared clock, and the test moves time forward through its SimulatedTime
 * object, so the sleeps pass only as the test advances them. Waiting for the queue before
 * advancing the clock would leave the operations asleep.
 */
#include "platform/foundation/OperationQueue.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

using foundation::Clock;
using foundation::OperationQueue;

TEST(OperationQueue, RunsAtMostTheLimitAtOnceInOrder) {
    testing_support::SimulatedTime time;
    OperationQueue queue("test", 2);
    std::atomic<int> active = 0;
    std::atomic<int> mostActive = 0;
    std::mutex mutex;
    std::vector<int> started;
    for (int i = 0; i < 6; ++i) {
        // The index is captured by value because the loop variable changes and goes away before
        // the operations finish.
        queue.add([&, i] {
            {
                std::lock_guard lock(mutex);
                started.push_back(i);
            }
            int now = ++active;
            int seen = mostActive.load();
            // Raises the recorded maximum without a lock. A failed exchange reloads seen, so the
            // loop ends once this count is stored or another thread has recorded one at least as
            // high.
            while (now > seen && !mostActive.compare_exchange_weak(seen, now)) {
            }
            Clock::shared().sleepFor(1);
            --active;
        });
    }
    // Six one-second operations, two at a time, need 6 / 2 = 3 simulated seconds.
    time.clock().advance(3);
    queue.waitUntilAllFinished();
    EXPECT_EQ(mostActive.load(), 2);
    EXPECT_EQ(queue.operationCount(), 0u);
    EXPECT_DOUBLE_EQ(time.clock().monotonic(), 3);
    std::lock_guard lock(mutex);
    ASSERT_EQ(started.size(), 6u);
    // Pairs start together, so only the order between pairs is fixed.
    for (int pair = 0; pair < 3; ++pair) {
        // Sorting removes the race inside a pair: for pair 1, entries 2 and 3 must be {2, 3} in
        // either order.
        std::vector<int> twoStarted(started.begin() + pair * 2, started.begin() + pair * 2 + 2);
        std::sort(twoStarted.begin(), twoStarted.end());
        EXPECT_EQ(twoStarted, (std::vector<int>{pair * 2, pair * 2 + 1}));
    }
}

TEST(OperationQueue, CancelAllDropsWhatHasNotStarted) {
    testing_support::SimulatedTime time;
    OperationQueue queue("test", 1);
    std::atomic<int> ran = 0;
    std::atomic<bool> started = false;
    queue.add([&] {
        started = true;
        Clock::shared().sleepFor(1);
        ++ran;
    });
    // Adding 10 makes an operation that escaped cancellation show up: the total would be at least
    // 11 instead of 1.
    for (int i = 0; i < 5; ++i)
        queue.add([&] { ran += 10; });
    // Without this wait, cancelAll could drop the first operation too and leave ran at 0.
    while (!started)
        std::this_thread::yield();
    queue.cancelAll();
    time.clock().advance(1);
    queue.waitUntilAllFinished();
    EXPECT_EQ(ran.load(), 1);
}
