#include "engine/DataFileWorker.h"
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

} // namespace
