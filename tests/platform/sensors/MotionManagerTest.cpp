/*
 * Runs MotionManager over replay files on a simulated clock and records when, on which thread and
 * with what data its handler is called. Advancing the clock, or running the main loop, is what
 * makes readings due; the manager then delivers them on its own motion thread or on the loop it
 * was given. Starting and stopping bracket each run, and a new start plays the file from the
 * beginning. The last test shows that starting without an accelerometer has no effect.
 */
#include "platform/sensors/MotionManager.h"
#include "platform/foundation/RunLoop.h"
#include "platform/sensors/NoAccelerometer.h"
#include "platform/sensors/ReplayAccelerometer.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

using sensors::AccelerometerData;
using sensors::MotionManager;
using testing_support::SimulatedTime;
using testing_support::TemporaryDirectory;

namespace {

struct Delivery {
    double clockTime; // monotonic time of the clock when the handler ran
    AccelerometerData data;
    std::thread::id thread;
};

// Keeps every call of its handler together with the clock time and the thread. The handler may run
// on the motion thread while the test reads the list, so both sides take the mutex. It must
// outlive the updates, because the handler holds a pointer to it.
class Recorder {
public:
    explicit Recorder(foundation::Clock& clock) : m_clock(clock) {}
    MotionManager::AccelerometerHandler handler() {
        return [this](const AccelerometerData* data) {
            std::lock_guard lock(m_mutex);
            m_deliveries.push_back(
                {m_clock.monotonic(), data ? *data : AccelerometerData{}, std::this_thread::get_id()});
        };
    }
    // Returns a copy made under the lock, so the caller can examine it while more deliveries
    // arrive.
    std::vector<Delivery> deliveries() {
        std::lock_guard lock(m_mutex);
        return m_deliveries;
    }

private:
    foundation::Clock& m_clock;
    std::mutex m_mutex;
    std::vector<Delivery> m_deliveries;
};

std::unique_ptr<sensors::ReplayAccelerometer> replayOf(const TemporaryDirectory& folder,
                                                       const std::string& text) {
    std::ofstream(folder.path() / "motion.csv") << text;
    auto replay = sensors::ReplayAccelerometer::open(folder.path() / "motion.csv");
    // An EXPECT, because an ASSERT returns without a value and so cannot stand in a function that
    // returns something.
    EXPECT_TRUE(replay) << replay.error().message();
    return std::move(*replay);
}

} // namespace

TEST(MotionManager, ReplayDeliversOnTheMotionThreadAtEachReadingsTime) {
    SimulatedTime time(5000);
    TemporaryDirectory folder;
    MotionManager motion(replayOf(folder, "0,0,0,-1\n0.01,0.1,0,-1\n0.02,0.2,0,-1\n1.5,1,1,1\n"));
    Recorder recorder(time.clock());
    ASSERT_TRUE(motion.isAccelerometerAvailable());
    EXPECT_EQ(motion.accelerometerName(), "replay");

    // Moves the clock off zero before the start, so the expected times prove that the file's times
    // count from the start of updates: 0 becomes 2, and 1.5 becomes 3.5.
    time.clock().advance(2);
    motion.startAccelerometerUpdates(recorder.handler());
    EXPECT_TRUE(motion.isAccelerometerActive());
    // The clock is now at 2.015, past the readings at 2 and 2.01 but before the one at 2.02.
    time.clock().advance(0.015);
    EXPECT_EQ(recorder.deliveries().size(), 2u) << "only the readings due by now";
    // One large step, yet each remaining reading must still see its own time on the clock, 2.02
    // and 3.5, rather than the end of the step at 12.015.
    time.clock().advance(10);

    auto deliveries = recorder.deliveries();
    ASSERT_EQ(deliveries.size(), 4u);
    const double times[] = {2, 2.01, 2.02, 3.5};
    for (std::size_t index = 0; index < 4; ++index) {
        EXPECT_DOUBLE_EQ(deliveries[index].clockTime, times[index]) << index;
        EXPECT_DOUBLE_EQ(deliveries[index].data.timestamp, times[index]) << index;
        // The handler must not have run on the thread that advances the clock.
        EXPECT_NE(deliveries[index].thread, std::this_thread::get_id());
    }
    EXPECT_DOUBLE_EQ(deliveries[3].data.x, 1);
    EXPECT_DOUBLE_EQ(deliveries[2].data.x, 0.2);

    // Stopped, nothing more arrives; started again, the file plays from its start.
    motion.stopAccelerometerUpdates();
    EXPECT_FALSE(motion.isAccelerometerActive());
    time.clock().advance(5);
    EXPECT_EQ(recorder.deliveries().size(), 4u);
    motion.startAccelerometerUpdates(recorder.handler());
    time.clock().advance(0.005);
    motion.stopAccelerometerUpdates();
    deliveries = recorder.deliveries();
    ASSERT_EQ(deliveries.size(), 5u);
    // The second run starts at 2 + 0.015 + 10 + 5 = 17.015, and its first reading, at time 0 in
    // the file, is due right then.
    EXPECT_DOUBLE_EQ(deliveries[4].clockTime, 17.015);
    EXPECT_DOUBLE_EQ(deliveries[4].data.z, -1);
}

TEST(MotionManager, StopsInTheMiddleOfAReplay) {
    SimulatedTime time;
    TemporaryDirectory folder;
    std::string text;
    // Readings 0.01 apart from 0 to 9.99, so that most of the file is still ahead at the stop.
    for (int index = 0; index < 1000; ++index)
        text += std::to_string(index * 0.01) + ",0,0,1\n";
    MotionManager motion(replayOf(folder, text));
    Recorder recorder(time.clock());
    motion.startAccelerometerUpdates(recorder.handler());
    // Ending half an interval after a reading keeps the count clear of rounding: 0 to 1.00 in
    // steps of 0.01 is 101 readings.
    time.clock().advance(1.005); // readings at 0 ... 1.00
    motion.stopAccelerometerUpdates();
    time.clock().advance(20);
    EXPECT_EQ(recorder.deliveries().size(), 101u);
}

TEST(MotionManager, DeliversOnALoopItIsGiven) {
    SimulatedTime time;
    TemporaryDirectory folder;
    MotionManager motion(replayOf(folder, "0,1,0,0\n0.5,2,0,0\n1.5,3,0,0\n"),
                         foundation::RunLoop::mainShared());
    Recorder recorder(time.clock());
    motion.startAccelerometerUpdates(recorder.handler());
    // Covers the readings at 0 and 0.5. The third, due at 1.5, falls into the second run of the
    // loop and would arrive there if the stop had not taken effect.
    foundation::RunLoop::main().runFor(1);
    motion.stopAccelerometerUpdates();
    foundation::RunLoop::main().runFor(1);
    auto deliveries = recorder.deliveries();
    ASSERT_EQ(deliveries.size(), 2u);
    // Deliveries on the main loop run on the thread that runs it, here the test's own.
    EXPECT_EQ(deliveries[0].thread, std::this_thread::get_id());
    EXPECT_DOUBLE_EQ(deliveries[1].clockTime, 0.5);
    EXPECT_DOUBLE_EQ(deliveries[1].data.x, 2);
}

TEST(MotionManager, WithoutAnAccelerometerNothingStartsOrArrives) {
    SimulatedTime time;
    MotionManager motion(std::make_unique<sensors::NoAccelerometer>());
    Recorder recorder(time.clock());
    EXPECT_FALSE(motion.isAccelerometerAvailable());
    motion.setAccelerometerUpdateInterval(0.01);
    motion.startAccelerometerUpdates(recorder.handler());
    EXPECT_FALSE(motion.isAccelerometerActive());
    time.clock().advance(60);
    EXPECT_TRUE(recorder.deliveries().empty());
    // Stopping is allowed although no updates ever started.
    motion.stopAccelerometerUpdates();
}
