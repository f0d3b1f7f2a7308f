#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace foundation {

// Runs operations on worker threads of its own, at most `maxConcurrent` at a time, in the
// order they were added. Workers wait on the shared Clock, so a simulated clock sees them.
class OperationQueue {
public:
    using Operation = std::function<void()>;

    explicit OperationQueue(std::string name, std::size_t maxConcurrent = 1);
    // Drops operations that have not started and waits for the running ones.
    ~OperationQueue();
    OperationQueue(const OperationQueue&) = delete;
    OperationQueue& operator=(const OperationQueue&) = delete;

    void add(Operation operation);
    // Drops every operation that has not started yet.
    void cancelAll();
    // Blocks until no operation is waiting or running.
    void waitUntilAllFinished();
    // Operations waiting or running.
    std::size_t operationCount() const;

private:
    class Worker;
    void workerLoop(Worker& worker);

    std::string m_name;
    std::size_t m_maxConcurrent;
    mutable std::mutex m_mutex;
    std::condition_variable m_idle;
    std::deque<Operation> m_pending;
    std::size_t m_running = 0;
    bool m_shuttingDown = false;
    std::vector<std::unique_ptr<Worker>> m_workers;
};

} // namespace foundation
