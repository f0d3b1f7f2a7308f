#pragma once

#include "packs/tasks/BaseTask.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <limits>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace foundation {
class Thread;
}

namespace packs {

// Tasks run by up to maxThreadCount worker threads, newest first. Workers are made when
// work arrives and end when the queue is empty; each is a foundation::Thread at lowered
// priority, so that tasks can wait in its run loop. Safe from any thread.
class TaskQueue {
public:
    explicit TaskQueue(std::string name, int maxThreadCount = 1);
    // Drops the queued tasks and waits for the running ones to end.
    ~TaskQueue();
    TaskQueue(const TaskQueue&) = delete;
    TaskQueue& operator=(const TaskQueue&) = delete;

    // Puts task first in the queue (dropping the oldest when the queue is longer than
    // maxQueueLength) and starts a worker when fewer than maxThreadCount run.
    void addTask(std::shared_ptr<BaseTask> task);

    int maxThreadCount() const { return m_maxThreadCount.load(); }
    void setMaxThreadCount(int count) { m_maxThreadCount.store(count); }
    int maxQueueLength() const { return m_maxQueueLength.load(); }
    void setMaxQueueLength(int length) { m_maxQueueLength.store(length); }

    // Workers whose loop has not ended yet.
    int liveWorkerCount() const;
    std::size_t queuedTaskCount() const;

private:
    void workerThread();
    void reapFinishedWorkers();

    const std::string m_name;
    std::atomic<int> m_maxThreadCount;
    std::atomic<int> m_maxQueueLength{std::numeric_limits<int>::max()};

    // One lock for the queue and the workers, so that a worker's finding the queue empty
    // and its leaving are one step for addTask.
    mutable std::mutex m_mutex;
    std::condition_variable m_workerLeft;
    std::deque<std::shared_ptr<BaseTask>> m_queue;               // front: the newest
    std::vector<std::unique_ptr<foundation::Thread>> m_threads;  // running workers
    std::vector<std::unique_ptr<foundation::Thread>> m_finished; // to be joined
    int m_threadCount = 0;
};

} // namespace packs
