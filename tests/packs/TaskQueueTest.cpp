/*
 * Exercises the task queue, its callbacks and the parent and child links of tasks with real worker
 * threads. Most queue tests hold the worker at a gate, pile tasks up behind it, open the gate and
 * then look at what ran and in which order. The end of the work is seen from the live worker count
 * falling to zero, while the main loop keeps running so that results posted to it can arrive.
 * Values written on workers are therefore atomic or guarded by a mutex.
 */
#include "packs/tasks/TaskQueue.h"
#include "packs/tasks/TaskCallback.h"
#include "packs/tasks/TaskManager.h"

#include "platform/foundation/RunLoop.h"
#include "tests/packs/MainLoopWait.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <mutex>
#include <thread>
#include <vector>

using foundation::RunLoop;
using foundation::Value;
using packs::BaseTask;
using packs::TaskCallback;
using packs::TaskQueue;

namespace {

// A task that records that it ran and may wait for a release first.
class RecordingTask : public TaskCallback {
public:
    RecordingTask(std::function<void()> work) : m_work(std::move(work)) {}
    // The callback is made by the task itself after its work, so a task that never runs never
    // reports either.
    void main() override {
        m_work();
        performCallback(Value(true));
    }

private:
    std::function<void()> m_work;
};

std::shared_ptr<RecordingTask> recording(std::function<void()> work) {
    return std::make_shared<RecordingTask>(std::move(work));
}

// Returns false if workers are still alive when the wait runs out.
bool drain(TaskQueue& queue) {
    return packs_testing::runMainLoopUntil([&] { return queue.liveWorkerCount() == 0; });
}

// A gate the first task waits at, so that the others are queued behind it.
struct Gate {
    // Each promise is declared before the future taken from it, because members are initialised in
    // that order.
    std::promise<void> opened;
    std::shared_future<void> open = opened.get_future().share();
    std::promise<void> reachedPromise;
    std::future<void> reached = reachedPromise.get_future();
};

} // namespace

// Tasks 1, 2 and 3 pile up behind the gate and come out as 3, 2, 1: last in, first out.
TEST(TaskQueue, RunsTheNewestTaskFirst) {
    TaskQueue queue("test-general");
    Gate gate;
    std::mutex mutex;
    std::vector<int> order;
    queue.addTask(recording([&] {
        gate.reachedPromise.set_value();
        gate.open.wait();
    }));
    // Adding the others before the gate task is running would let them overtake it and spoil the
    // order.
    gate.reached.wait();
    for (int i = 1; i <= 3; ++i)
        queue.addTask(recording([&, i] {
            std::lock_guard lock(mutex);
            order.push_back(i);
        }));
    gate.opened.set_value();
    ASSERT_TRUE(drain(queue));
    EXPECT_EQ(order, (std::vector<int>{3, 2, 1}));
}

TEST(TaskQueue, ACancelledQueuedTaskNeverRunsNorCallsBack) {
    TaskQueue queue("test-general");
    Gate gate;
    std::atomic<bool> ran{false};
    int callbacks = 0;
    queue.addTask(recording([&] {
        gate.reachedPromise.set_value();
        gate.open.wait();
    }));
    gate.reached.wait();
    auto cancelled = recording([&] { ran = true; });
    auto target = std::make_shared<int>(0);
    // The test keeps its own hold on target, so a null target() below can only come from the task
    // letting go.
    cancelled->setTarget(target, [&](const Value&) { ++callbacks; });
    queue.addTask(cancelled);
    cancelled->cancel();
    EXPECT_EQ(cancelled->target(), nullptr) << "cancelling lets go of the target";
    gate.opened.set_value();
    ASSERT_TRUE(drain(queue));
    // Gives a callback wrongly posted to the main loop its chance to arrive, so that the zero
    // below means something.
    RunLoop::main().runPending();
    EXPECT_FALSE(ran);
    EXPECT_EQ(callbacks, 0);
}

// Runs the same load with one worker and with the network queue's number, checking the limit both
// from outside, through the live count, and from inside the tasks.
TEST(TaskQueue, LimitsItsWorkersAndEndsThemWhenDrained) {
    struct Case {
        int workers;
    };
    for (Case c : {Case{1}, Case{packs::TaskManager::networkWorkers}}) {
        SCOPED_TRACE(c.workers);
        TaskQueue queue("test-queue", c.workers);
        std::atomic<int> running{0};
        std::atomic<int> mostAtOnce{0};
        std::atomic<int> done{0};
        for (int i = 0; i < 100; ++i) {
            queue.addTask(recording([&] {
                // Raises the recorded maximum without a lock. A failed exchange reloads seen: with
                // now 3 and seen 1, if another worker stores 2 first, seen becomes 2 and the next
                // try stores 3. The loop ends early once someone has stored 3 or more.
                int now = ++running;
                int seen = mostAtOnce.load();
                while (now > seen && !mostAtOnce.compare_exchange_weak(seen, now)) {
                }
                // Invites other workers to overlap with this task before it is counted out.
                std::this_thread::yield();
                --running;
                ++done;
            }));
            EXPECT_LE(queue.liveWorkerCount(), c.workers);
        }
        ASSERT_TRUE(drain(queue));
        EXPECT_EQ(done.load(), 100) << "a task added while a worker left still ran";
        EXPECT_LE(mostAtOnce.load(), c.workers);
        EXPECT_EQ(queue.liveWorkerCount(), 0);
        // Work arriving after the queue drained gets a new worker.
        std::atomic<bool> later{false};
        queue.addTask(recording([&] { later = true; }));
        ASSERT_TRUE(drain(queue));
        EXPECT_TRUE(later);
    }
}

// With the largest int as length nothing is dropped. With length 2, tasks 1 to 3 go as the oldest,
// and the remaining two run newest first, as 5, 4.
TEST(TaskQueue, DropsTheOldestTasksOnlyPastItsLength) {
    for (int length : {std::numeric_limits<int>::max(), 2}) {
        SCOPED_TRACE(length);
        TaskQueue queue("test-general");
        queue.setMaxQueueLength(length);
        Gate gate;
        std::mutex mutex;
        std::vector<int> ran;
        queue.addTask(recording([&] {
            gate.reachedPromise.set_value();
            gate.open.wait();
        }));
        // The gate task is already running here, so it is not among the queued tasks that the
        // length limits.
        gate.reached.wait();
        for (int i = 1; i <= 5; ++i)
            queue.addTask(recording([&, i] {
                std::lock_guard lock(mutex);
                ran.push_back(i);
            }));
        gate.opened.set_value();
        ASSERT_TRUE(drain(queue));
        if (length == 2)
            EXPECT_EQ(ran, (std::vector<int>{5, 4}));
        else
            EXPECT_EQ(ran, (std::vector<int>{5, 4, 3, 2, 1}));
    }
}

TEST(TaskCallback, DeliversOnTheMainLoopOrAtOnceOnTheWorker) {
    TaskQueue queue("test-general");
    // A target operation runs on the main loop, and the posted call keeps its target alive.
    std::weak_ptr<int> targetSeen;
    bool onMain = false;
    bool targetAliveAtCall = false;
    Value received;
    {
        auto task = recording([] {});
        auto target = std::make_shared<int>(7);
        targetSeen = target;
        task->setTarget(target, [&](const Value& result) {
            onMain = RunLoop::isMainThread();
            targetAliveAtCall = !targetSeen.expired();
            received = result;
        });
        // From here the test has only a weak pointer, and the block's end drops its hold on the
        // task too. The target can be alive at the call only if the task or the posted result owns
        // it.
        target.reset();
        queue.addTask(task);
    }
    // The callback sets onMain first, but it runs on this same thread, so it has finished before
    // the condition is looked at again.
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return onMain; }, 10));
    EXPECT_TRUE(targetAliveAtCall) << "the queued result holds its target";
    EXPECT_EQ(received, Value(true));

    // A plain callback runs on the worker, and copyCallbackTo passes it on.
    struct Seen {
        // Written on a worker and read by the test thread, hence atomic.
        std::atomic<int> calls{0};
        std::atomic<bool> onWorker{false};
    } seen;
    auto plain = recording([] {});
    plain->setCallback(
        [](void* userData, const Value&) {
            auto* s = static_cast<Seen*>(userData);
            s->onWorker = !RunLoop::isMainThread();
            ++s->calls;
        },
        &seen);
    // The copy takes over the function and its userData, so both tasks count into the same seen,
    // which gives 2 calls.
    auto copy = recording([] {});
    plain->copyCallbackTo(*copy);
    queue.addTask(plain);
    queue.addTask(copy);
    ASSERT_TRUE(drain(queue));
    EXPECT_EQ(seen.calls.load(), 2);
    EXPECT_TRUE(seen.onWorker);
}

TEST(BaseTask, CancelReachesChildrenAndACancelledTaskTakesNoneMore) {
    auto parent = std::make_shared<BaseTask>();
    auto child = std::make_shared<BaseTask>();
    parent->addChildTask(child);
    EXPECT_EQ(child->superTask(), parent);
    EXPECT_THAT(parent->childTasks(), testing::ElementsAre(child));
    parent->cancel();
    EXPECT_TRUE(child->isCancelled());

    // Adding to a cancelled parent leaves the newcomer without a parent. The list stays at 1
    // because cancelling does not remove the child already there.
    auto late = std::make_shared<BaseTask>();
    parent->addChildTask(late);
    EXPECT_EQ(late->superTask(), nullptr);
    EXPECT_EQ(parent->childTasks().size(), 1u);

    parent->removeChild(child);
    EXPECT_EQ(child->superTask(), nullptr);
    EXPECT_TRUE(parent->childTasks().empty());

    // A child outliving its parent keeps no pointer to it.
    auto orphan = std::make_shared<BaseTask>();
    {
        // The parent dies at the end of this block while orphan lives on, so its link back must
        // read as null.
        auto shortLived = std::make_shared<BaseTask>();
        shortLived->addChildTask(orphan);
    }
    EXPECT_EQ(orphan->superTask(), nullptr);
}
