#include "engine/DataFileWorker.h"
#include "platform/foundation/Log.h"
#include "tests/engine/NightFiles.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <vector>

using orvelle::DataFileWorker;

namespace {

// A sync that holds until released, recording the files it was asked for.
class HeldSync {
public:
    void operator()(int file) {
        std::unique_lock lock(m_mutex);
        m_files.push_back(file);
        m_changed.notify_all();
        m_changed.wait(lock, [this] { return m_released; });
    }
    void waitForCalls(std::size_t count) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [&] { return m_files.size() >= count; });
    }
    void release() {
        std::lock_guard lock(m_mutex);
        m_released = true;
        m_changed.notify_all();
    }
    std::vector<int> files() {
        std::lock_guard lock(m_mutex);
        return m_files;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::vector<int> m_files;
    bool m_released = false;
};

// A disk that takes its time holds no simulated clock, and the records written meanwhile
// are synced by one more sync once it is done.
TEST(DataFileWorker, ASlowSyncDoesNotHoldASimulatedClockAndLaterRecordsAreSyncedAfterIt) {
    testing_support::SimulatedTime time(1000);
    HeldSync held;
    testing_support::TemporaryDirectory folder;
    DataFileWorker worker(folder.path(), [&](int file) { held(file); });
    worker.requestSync(7);
    held.waitForCalls(1);

    // The clock moves an hour while the sync is still under way; the bound only keeps a
    // fault from hanging the suite.
    auto advanced = std::async(std::launch::async, [&] { time.clock().advance(3600); });
    ASSERT_EQ(advanced.wait_for(std::chrono::seconds(60)), std::future_status::ready)
        << "the worker held the simulated clock";
    EXPECT_DOUBLE_EQ(time.clock().monotonic(), 3600);

    worker.requestSync(7);
    worker.requestSync(7);
    held.release();
    worker.waitUntilIdle();
    EXPECT_EQ(held.files(), (std::vector<int>{7, 7}));
}

// While the disk is behind, the clip takes samples until its buffer is full and leaves the
// rest out; once it catches up the clip holds what was taken, in order, and its closing says
// how many were left out.
TEST(DataFileWorker, AClipWhoseBufferIsFullLeavesTheRestOutAndSaysHowMany) {
    testing_support::TemporaryDirectory folder;
    HeldSync held;
    DataFileWorker worker(folder.path(), [&](int file) { held(file); });
    worker.requestSync(3);
    held.waitForCalls(1);

    constexpr std::int32_t Block = 5512;
    constexpr auto Capacity = std::int32_t(DataFileWorker::SampleCapacity);
    std::vector<std::int16_t> samples(std::size_t(Capacity + 1000));
    for (std::size_t i = 0; i < samples.size(); ++i)
        samples[i] = std::int16_t(i % 30011);
    ASSERT_TRUE(worker.openClip());
    std::int32_t taken = 0;
    for (std::int32_t at = 0; at < std::int32_t(samples.size()); at += Block)
        taken +=
            worker.appendSamples(samples.data() + at, std::min(Block, std::int32_t(samples.size()) - at));
    EXPECT_EQ(taken, Capacity);
    worker.closeClip(4, 9, true);

    std::vector<std::string> lines;
    foundation::LogCapture capture([&](std::string_view line) { lines.emplace_back(line); });
    held.release();
    worker.waitUntilIdle();
    auto bytes = engine_testing::readFile(folder.path() / "audio-4-9.wav");
    ASSERT_EQ(bytes.size(), 44u + 2u * std::size_t(Capacity));
    for (std::int32_t i = 0; i < Capacity; i += 997)
        ASSERT_EQ(std::int16_t(bytes[44 + 2 * std::size_t(i)] | bytes[45 + 2 * std::size_t(i)] << 8),
                  samples[std::size_t(i)])
            << "sample " << i;
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("1000 samples left out"), std::string::npos) << lines[0];
}

} // namespace
