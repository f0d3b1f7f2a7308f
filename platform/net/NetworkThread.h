#pragma once

#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace net {

class AsyncTransfer;

// The one thread that runs every asynchronous transfer, all at once on a libcurl multi
// handle; their events go to their run loops. Internal to platform/net. Made on first use,
// stopped at the end of the process (transfers still running then are dropped).
class NetworkThread {
public:
    static NetworkThread& shared();
    ~NetworkThread();
    NetworkThread(const NetworkThread&) = delete;
    NetworkThread& operator=(const NetworkThread&) = delete;

    // Starts a transfer (its CurlTransfer set up). Thread-safe.
    void add(std::shared_ptr<AsyncTransfer> transfer);
    // Makes the thread look at its transfers again (one was cancelled). Thread-safe.
    void wake();

private:
    NetworkThread();
    void run();

    void* m_multi = nullptr; // the CURLM* handle, used on the thread only (wake aside)
    std::mutex m_mutex;
    std::vector<std::shared_ptr<AsyncTransfer>> m_added; // guarded by m_mutex
    bool m_stopping = false;                             // guarded by m_mutex
    std::thread m_thread;
};

} // namespace net
