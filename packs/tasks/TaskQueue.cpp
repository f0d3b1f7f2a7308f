/*
 * Runs tasks on worker threads that exist only while there is work. addTask() queues a task and
 * may start a worker; workerThread() takes tasks from the front until none is left, then retires.
 * A thread cannot join itself, so a retiring worker moves its own Thread object to m_finished, and
 * a later addTask() or the destructor joins it.
 */
#include "packs/tasks/TaskQueue.h"

#include "platform/foundation/Thread.h"

#include <algorithm>
#include <sys/resource.h>
#include <unistd.h>

namespace packs {

namespace {

// Background work yields to the interface and the engine.
void lowerThreadPriority() {
    // On Linux this acts on the thread whose id is given, and a higher nice value means less
    // processor time.
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), 10);
}

} // namespace

TaskQueue::TaskQueue(std::string name, int maxThreadCount)
    : m_name(std::move(name)), m_maxThreadCount(maxThreadCount) {}

TaskQueue::~TaskQueue() {
    std::unique_lock lock(m_mutex);
    // With nothing queued, each worker leaves after its current task; the wait below releases the
    // lock so that they can.
    m_queue.clear();
    m_workerLeft.wait(lock, [this] { return m_threadCount == 0; });
    auto finished = std::move(m_finished);
    lock.unlock();
    finished.clear();
}

void TaskQueue::addTask(std::shared_ptr<BaseTask> task) {
    if (!task)
        return;
    // Must come before the lock below, because it takes the same non-recursive mutex.
    reapFinishedWorkers();
    std::lock_guard lock(m_mutex);
    m_queue.push_front(std::move(task));
    // With a limit of 2 and B, A queued, adding C gives C, B, A and drops A. With a limit of 0 or
    // less the new task itself is dropped.
    if (m_queue.size() > static_cast<std::size_t>(std::max(0, m_maxQueueLength.load())))
        m_queue.pop_back();
    if (m_threadCount < m_maxThreadCount.load()) {
        ++m_threadCount;
        // The worker's first step waits for this lock, so it finds itself in m_threads.
        m_threads.push_back(
            std::make_unique<foundation::Thread>(m_name, [this](foundation::RunLoop&) { workerThread(); }));
    }
}

void TaskQueue::workerThread() {
    lowerThreadPriority();
    for (;;) {
        std::shared_ptr<BaseTask> task;
        {
            std::lock_guard lock(m_mutex);
            if (m_queue.empty()) {
                auto self = std::find_if(m_threads.begin(), m_threads.end(), [](const auto& thread) {
                    return thread->loop().threadId() == std::this_thread::get_id();
                });
                if (self != m_threads.end()) {
                    m_finished.push_back(std::move(*self));
                    m_threads.erase(self);
                }
                --m_threadCount;
                m_workerLeft.notify_all();
                return;
            }
            task = std::move(m_queue.front());
            m_queue.pop_front();
        }
        // A task cancelled while queued is dropped without running, and main() is called outside
        // the lock so that others can add tasks meanwhile.
        if (!task->isCancelled())
            task->main();
    }
}

void TaskQueue::reapFinishedWorkers() {
    std::vector<std::unique_ptr<foundation::Thread>> finished;
    {
        std::lock_guard lock(m_mutex);
        finished = std::move(m_finished);
        m_finished.clear();
    }
    finished.clear(); // joins: each has left its loop already
}

int TaskQueue::liveWorkerCount() const {
    std::lock_guard lock(m_mutex);
    return m_threadCount;
}

std::size_t TaskQueue::queuedTaskCount() const {
    std::lock_guard lock(m_mutex);
    return m_queue.size();
}

} // namespace packs
