#include "platform/foundation/RunLoop.h"
#include "platform/foundation/SimulatedClock.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

using foundation::RunLoop;

namespace {

// A window system's queue in miniature: input is pushed from any thread, the loop waits in
// it and handles the input on the loop's thread.
class FakeEventSource : public foundation::RunLoopEventSource {
public:
    void push(int input) {
        std::lock_guard lock(m_mutex);
        m_inputs.push_back(input);
        m_condition.notify_all();
    }

    void waitUntil(std::optional<double> deadline) override {
        std::unique_lock lock(m_mutex);
        ++waits;
        m_condition.notify_all();
        auto ready = [this] { return m_woken || !m_inputs.empty(); };
        if (deadline) {
            auto until = std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(*deadline)));
            m_condition.wait_until(lock, until, ready);
        } else {
            m_condition.wait(lock, ready);
        }
        m_woken = false;
    }

    void wake() override {
        ++wakes;
        std::lock_guard lock(m_mutex);
        m_woken = true;
        m_condition.notify_all();
    }

    // Blocks the caller until the loop has waited in the source at least once.
    void awaitFirstWait() {
        std::unique_lock lock(m_mutex);
        m_condition.wait(lock, [this] { return waits > 0; });
    }

    bool dispatch() override {
        std::deque<int> inputs;
        {
            std::lock_guard lock(m_mutex);
            inputs.swap(m_inputs);
        }
        for (int input : inputs) {
            handled.push_back(input);
            handledOnThread.push_back(std::this_thread::get_id());
        }
        return !inputs.empty();
    }

    std::atomic<int> waits = 0;
    std::atomic<int> wakes = 0;
    std::vector<int> handled;                     // loop thread only
    std::vector<std::thread::id> handledOnThread; // loop thread only

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    std::deque<int> m_inputs;
    bool m_woken = false;
};

} // namespace

TEST(RunLoopEventSource, TheLoopWaitsInTheSourceAndHandlesInputOnItsThread) {
    auto source = std::make_shared<FakeEventSource>();
    std::promise<std::shared_ptr<RunLoop>> ready;
    auto loopFuture = ready.get_future();
    std::atomic<bool> taskRan = false;
    std::thread::id loopThread;
    std::thread thread([&] {
        loopThread = std::this_thread::get_id();
        RunLoop::current().setEventSource(source);
        ready.set_value(RunLoop::currentShared());
        RunLoop::current().run(); // kept running by the source until stop()
        RunLoop::current().setEventSource(nullptr);
    });
    auto loop = loopFuture.get();
    source->awaitFirstWait(); // the loop sleeps in the source, with nothing to do
    source->push(7);
    source->push(8);
    loop->post([&] { taskRan = true; });
    loop->performAndWait([] {}); // the loop has turned since the pushes
    loop->performAndWait([] {});
    loop->stop();
    thread.join();
    EXPECT_TRUE(taskRan);
    EXPECT_EQ(source->handled, (std::vector<int>{7, 8}));
    for (auto id : source->handledOnThread)
        EXPECT_EQ(id, loopThread);
    EXPECT_GT(source->wakes.load(), 0); // posting woke the source
}

TEST(RunLoopEventSource, ATimerEndsTheWaitInTheSource) {
    auto source = std::make_shared<FakeEventSource>();
    int fired = 0;
    int firedAfterAWait = 0;
    std::thread thread([&] {
        auto& loop = RunLoop::current();
        loop.setEventSource(source);
        // Nothing but the timer's deadline ends a wait in the source here. A busy machine may
        // let the first period pass before the loop waits at all; the timer repeats until a
        // wait in the source came before its firing.
        int waitsAtLastFiring = 0;
        auto timer = loop.schedule(
            0.01,
            [&] {
                ++fired;
                if (source->waits.load() > waitsAtLastFiring) {
                    ++firedAfterAWait;
                    loop.stop();
                }
                waitsAtLastFiring = source->waits.load();
            },
            0.01);
        loop.run();
        loop.setEventSource(nullptr);
    });
    thread.join();
    EXPECT_EQ(firedAfterAWait, 1);
    EXPECT_GE(fired, 1);
    EXPECT_GE(source->waits.load(), 1);
}

TEST(RunLoopEventSource, OnASimulatedClockTheSourceIsDispatchedButNeverWaitedIn) {
    testing_support::SimulatedTime time;
    auto source = std::make_shared<FakeEventSource>();
    RunLoop::main().setEventSource(source);
    int fired = 0;
    auto timer = RunLoop::main().schedule(30, [&] { ++fired; });
    source->push(3);
    RunLoop::main().runFor(60);
    RunLoop::main().setEventSource(nullptr);
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(time.clock().monotonic(), 60);
    EXPECT_EQ(source->handled, (std::vector<int>{3}));
    EXPECT_EQ(source->waits.load(), 0);
}

TEST(RunLoopEventSource, WithoutTheSourceRunReturnsWhenNothingIsLeft) {
    testing_support::SimulatedTime time;
    auto source = std::make_shared<FakeEventSource>();
    RunLoop::main().setEventSource(source);
    RunLoop::main().setEventSource(nullptr);
    int ran = 0;
    RunLoop::main().post([&] { ++ran; });
    RunLoop::main().run(); // returns: no timer, task or source remains
    EXPECT_EQ(ran, 1);
}
