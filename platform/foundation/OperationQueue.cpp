/*
 * Runs queued operations on threads that are started on demand and kept until the queue is
 * destroyed. add() appends an operation, then wakes an idle worker or starts a new one below the
 * limit; if neither is possible, a busy worker takes it later in workerLoop. One mutex guards the
 * pending deque, the running count and the idle flags, and is released while an operation runs or
 * a worker sleeps.
 */
#include "platform/foundation/OperationQueue.h"

#include "platform/foundation/Clock.h"

#include <pthread.h>
#include <thread>

namespace foundation {

// A worker thread and the waiter it sleeps in between operations. Workers stay active on
// their clock for their whole life: between a wake and the next operation they count as
// busy, so a simulated clock never moves past work that is about to start.
class OperationQueue::Worker {
public:
    std::thread thread;
    std::shared_ptr<Clock> clock;
    std::unique_ptr<ClockWaiter> waiter;
    std::unique_ptr<ThreadWaiterScope> scope; // worker thread only
    bool idle = false;

    void followSharedClock() {
        auto shared = Clock::sharedPtr();
        if (shared == clock && scope)
            return;
        // The scope was built on the old clock and waiter, so it goes first. The new waiter is
        // activated before the old one is deactivated, which leaves the worker no moment without
        // an active waiter.
        scope.reset();
        if (shared != clock) {
            auto replacement = shared->makeWaiter();
            replacement->activate();
            waiter->deactivate();
            waiter = std::move(replacement);
            clock = std::move(shared);
        }
        scope = std::make_unique<ThreadWaiterScope>(*clock, *waiter);
    }
};

OperationQueue::OperationQueue(std::string name, std::size_t maxConcurrent)
    : m_name(std::move(name)), m_maxConcurrent(maxConcurrent == 0 ? 1 : maxConcurrent) {}

OperationQueue::~OperationQueue() {
    {
        std::lock_guard lock(m_mutex);
        m_shuttingDown = true;
        m_pending.clear();
        for (auto& worker : m_workers)
            worker->waiter->wake();
    }
    for (auto& worker : m_workers)
        worker->thread.join();
    for (auto& worker : m_workers)
        worker->waiter->deactivate();
}

void OperationQueue::add(Operation operation) {
    std::lock_guard lock(m_mutex);
    if (m_shuttingDown)
        return;
    m_pending.push_back(std::move(operation));
    for (auto& worker : m_workers) {
        if (worker->idle) {
            // Cleared here rather than by the woken worker, so that a second add() before it runs
            // picks another worker.
            worker->idle = false;
            worker->waiter->wake();
            return;
        }
    }
    if (m_workers.size() < m_maxConcurrent) {
        auto worker = std::make_unique<Worker>();
        worker->clock = Clock::sharedPtr();
        worker->waiter = worker->clock->makeWaiter();
        worker->waiter->activate();
        Worker& made = *worker;
        m_workers.push_back(std::move(worker));
        made.thread = std::thread([this, &made] { workerLoop(made); });
    }
}

void OperationQueue::workerLoop(Worker& worker) {
    // Linux limits a thread name to 15 bytes plus the terminator; a longer one would be rejected.
    pthread_setname_np(pthread_self(), m_name.substr(0, 15).c_str());
    std::unique_lock lock(m_mutex);
    worker.followSharedClock();
    while (!m_shuttingDown) {
        if (!m_pending.empty()) {
            Operation operation = std::move(m_pending.front());
            m_pending.pop_front();
            ++m_running;
            lock.unlock();
            operation();
            // Destroys the captured objects without the lock, so their destructors may call add(),
            // and before m_running drops, so waitUntilAllFinished() returns only after they are
            // gone.
            operation = nullptr;
            lock.lock();
            --m_running;
            if (m_pending.empty() && m_running == 0)
                m_idle.notify_all();
            continue;
        }
        worker.idle = true;
        worker.followSharedClock();
        ClockWaiter& waiter = *worker.waiter;
        lock.unlock();
        waiter.waitUntil(std::nullopt);
        lock.lock();
        // Also covers a wake that did not come from add(), such as the destructor's.
        worker.idle = false;
    }
    worker.scope.reset();
}

void OperationQueue::cancelAll() {
    std::lock_guard lock(m_mutex);
    m_pending.clear();
    if (m_running == 0)
        m_idle.notify_all();
}

void OperationQueue::waitUntilAllFinished() {
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return m_pending.empty() && m_running == 0; });
}

std::size_t OperationQueue::operationCount() const {
    std::lock_guard lock(m_mutex);
    return m_pending.size() + m_running;
}

} // namespace foundation
