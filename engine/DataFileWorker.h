#pragma once

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace orvelle {

// The thread of a recording DataFile that does its slow disk work, so that the engine's lock
// is never held while the disk is slow: it pushes the night's log to the disk after every
// record. It reads no time and waits on no clock, so a simulated clock moves on while it
// works (a night replayed on one runs at the speed of the computation).
class DataFileWorker {
public:
    // sync pushes a file's written data to the disk (fdatasync; tests give their own).
    using Sync = std::function<void(int file)>;
    explicit DataFileWorker(Sync sync = syncToDisk);
    // Finishes what was asked, then ends.
    ~DataFileWorker();
    DataFileWorker(const DataFileWorker&) = delete;
    DataFileWorker& operator=(const DataFileWorker&) = delete;

    // Syncs file (a descriptor that stays open until waitUntilIdle() returns) to the disk.
    // Requests made before the sync starts share it. No allocation.
    void requestSync(int file);
    // Blocks until everything asked has been done.
    void waitUntilIdle();

private:
    static void syncToDisk(int file);
    void run();
    bool hasWork() const { return m_syncFile >= 0; }

    Sync m_sync;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    int m_syncFile = -1; // the log to sync, or -1
    bool m_working = false;
    bool m_stopping = false;
    std::thread m_thread; // last: it starts once the rest is made
};

} // namespace orvelle
