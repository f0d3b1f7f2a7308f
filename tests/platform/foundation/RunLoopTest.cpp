/*
 * Drives run loops on the main thread and on worker threads, checking when timers fire, where
 * tasks run and when a run ends. Tests that hold a SimulatedTime let seconds pass as the loops
 * run, so firing times can be compared exactly; the others use the system clock with a generous
 * limit. Timers of a worker's loop are scheduled on that loop's own thread, mostly through
 * performAndWait, which returns once the task has run. State shared between threads is guarded by
 * a mutex, an atomic, a join or that same wait.
 */
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Thread.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <vector>

using foundation::RunLoop;
using foundation::Thread;
using foundation::Timer;
using testing_support::SimulatedTime;

namespace {

struct Firing {
    double time;
    std::string thread;
    bool operator==(const Firing&) const = default;
};

} // namespace

TEST(RunLoop, TimersOnThreeThreadsFireInTimeOrderOnTheSimulatedClock) {
    SimulatedTime time(1000);
    std::mutex mutex;
    std::vector<Firing> firings;
    // Called on three threads, so the lock guards the vector. The time recorded is the monotonic
    // one, which starts at 0 here although the wall clock starts at 1000.
    auto record = [&](std::string name) {
        std::lock_guard lock(mutex);
        firings.push_back({time.clock().monotonic(), std::move(name)});
    };

    // The timers must be kept, since a Timer that is destroyed cancels itself.
    std::vector<Timer> timers;
    Thread a("a"), b("b");
    // Thread a: every 3 seconds from 1; thread b: one-shots at 2, 5 and 8; main: 3, 6, 9.
    a.loop().performAndWait([&] {
        // The first delay is 1 and the period 3, so this fires at 1, 4 and 7; the next firing at
        // 10 lies beyond the run.
        timers.push_back(a.loop().schedule(
            1, [&] { record("a"); }, 3.0));
    });
    b.loop().performAndWait([&] {
        for (double at : {2.0, 5.0, 8.0})
            timers.push_back(b.loop().schedule(at, [&] { record("b"); }));
    });
    for (double at : {3.0, 6.0, 9.0})
        timers.push_back(RunLoop::main().schedule(at, [&] { record("main"); }));

    // Ending at 9.5 takes in the last expected firing at 9 and leaves out thread a's next one at
    // 10.
    RunLoop::main().runFor(9.5);

    std::vector<Firing> expected = {{1, "a"},    {2, "b"}, {3, "main"}, {4, "a"},   {5, "b"},
                                    {6, "main"}, {7, "a"}, {8, "b"},    {9, "main"}};
    {
        std::lock_guard lock(mutex);
        EXPECT_EQ(firings, expected);
    }
    EXPECT_DOUBLE_EQ(time.clock().monotonic(), 9.5);
    EXPECT_DOUBLE_EQ(time.clock().now(), 1009.5);
    // Cleared while both threads still live: the vector was declared before them and would
    // otherwise outlast their loops.
    a.loop().performAndWait([&] { timers.clear(); });
}

TEST(RunLoop, PerformAndWaitFromAWorkerRunsOnTheMainLoop) {
    std::atomic<bool> ranOnMain = false;
    std::atomic<bool> workerSawResult = false;
    int result = 0;
    Thread worker("worker", [&](RunLoop&) {
        // The worker blocks here until the main loop has run the task, so the plain int is written
        // before it is read.
        bool performed = RunLoop::main().performAndWait([&] {
            ranOnMain = RunLoop::isMainThread();
            result = 42;
        });
        workerSawResult = performed && result == 42;
    });
    // The main loop has to turn before the join, as the worker cannot finish until its task has
    // run here.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return ranOnMain.load(); }, 60));
    worker.join();
    EXPECT_TRUE(workerSawResult);
}

TEST(RunLoop, RunEndsWhenTheLastOneShotTimerIsNotRearmed) {
    // The pattern of a thread that re-arms one timer per tick until told to stop.
    SimulatedTime time;
    std::vector<double> ticks;
    Thread ticker("ticker", [&](RunLoop& loop) {
        Timer timer;
        // The task refers to itself and to the timer by reference; both stay alive because run()
        // returns before they leave scope. Ticks come at 0.1, 1.1, 2.1 and 3.1, and the fourth
        // arms nothing, so the loop runs dry and the thread ends.
        std::function<void()> tick = [&] {
            ticks.push_back(time.clock().monotonic());
            if (ticks.size() < 4)
                timer = loop.schedule(1, tick);
        };
        timer = loop.schedule(0.1, tick);
        loop.run();
    });
    RunLoop::main().runFor(10);
    ticker.join();
    ASSERT_EQ(ticks.size(), 4u);
    EXPECT_NEAR(ticks[0], 0.1, 1e-9);
    EXPECT_NEAR(ticks[3], 3.1, 1e-9);
}

TEST(RunLoop, CancelledTimersNeverFire) {
    SimulatedTime time;
    int fired = 0;
    // Declared before it is assigned so that the task can capture it and cancel it.
    Timer repeating;
    repeating = RunLoop::main().schedule(
        1,
        [&] {
            if (++fired == 3)
                repeating.cancel(); // from inside its own task
        },
        1.0);
    // Each timer adds an amount of its own, so a wrong total tells which one fired: 103 would mean
    // this one, 1003 the scoped one.
    Timer dropped = RunLoop::main().schedule(2, [&] { fired += 100; });
    {
        Timer scoped = RunLoop::main().schedule(1.5, [&] { fired += 1000; });
    } // destroyed: cancelled
    dropped.cancel();
    EXPECT_FALSE(dropped.isValid());
    RunLoop::main().runFor(10);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(repeating.isValid());
}

TEST(RunLoop, PerformAndWaitLetsTheSimulatedClockMoveWhileTheTaskSleeps) {
    // A thread with a loop of its own hands the main thread work that waits on the clock
    // (as the engine's alarm thread has the sound manager stop, which waits 0.2 seconds).
    SimulatedTime time;
    std::atomic<bool> done = false;
    double slept = -1;
    Thread worker("worker", [&](RunLoop&) {
        // The worker stays blocked for the whole sleep. Its wait must not hold the simulated clock
        // still, or the sleep on the main thread could not end.
        RunLoop::main().performAndWait([&] {
            double before = time.clock().monotonic();
            foundation::Clock::shared().sleepFor(0.2);
            slept = time.clock().monotonic() - before;
        });
        done = true;
    });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 10));
    worker.join();
    EXPECT_DOUBLE_EQ(slept, 0.2);
}

TEST(RunLoop, PausesOutsideAnyLoopEndWhileAnotherThreadMovesTheClock) {
    // The calling thread runs no loop, so a worker's ticks move time at any moment, also
    // between the pause reading the clock and allowing it to move: the pause still ends.
    SimulatedTime time;
    Thread ticker("ticker");
    Timer tick;
    ticker.loop().performAndWait([&] {
        tick = ticker.loop().schedule(
            0.01, [] {}, 0.01);
    });
    double start = time.clock().monotonic();
    // Each pause spans about 20 ticks of 0.01 seconds, and 200 pauses come to at least 40 seconds;
    // the small tolerance is for rounding.
    for (int pause = 0; pause < 200; ++pause)
        foundation::Clock::shared().pauseFor(0.2);
    EXPECT_GE(time.clock().monotonic() - start, 200 * 0.2 - 1e-6);
    ticker.loop().performAndWait([&] { tick.cancel(); });
}

TEST(RunLoop, PostsToAnEndedThreadAreDropped) {
    std::shared_ptr<RunLoop> ended;
    {
        // The shared pointer keeps the loop object alive after its thread, so there is still
        // something to post to.
        Thread thread("short", [&](RunLoop& loop) { ended = loop.shared_from_this(); });
    }
    bool ran = false;
    ended->post([&] { ran = true; });
    // On an ended loop this returns false instead of waiting for a task that would not run.
    EXPECT_FALSE(ended->performAndWait([&] { ran = true; }));
    EXPECT_FALSE(ran);
}

TEST(RunLoop, WallClockJumpMovesNowButNotTimers) {
    SimulatedTime time(500);
    double firedAt = -1;
    Timer timer = RunLoop::main().schedule(2, [&] { firedAt = time.clock().now(); });
    time.clock().jumpWallClock(3 * 3600);
    RunLoop::main().runFor(2);
    // The timer is due 2 seconds on by the monotonic clock, so the wall clock reads 500 + 10800 +
    // 2 = 11302 when it fires.
    EXPECT_DOUBLE_EQ(firedAt, 500 + 3 * 3600 + 2);
}

TEST(RunLoop, MainLoopWakesForAPostFromAnotherThreadOnTheSystemClock) {
    std::atomic<bool> done = false;
    std::thread poster([&] { RunLoop::main().post([&] { done = true; }); });
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return done.load(); }, 60));
    poster.join();
}
