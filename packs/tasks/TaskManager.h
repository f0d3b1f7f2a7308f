#pragma once

#include "packs/tasks/TaskQueue.h"

#include <memory>

namespace packs {

// The two queues of background work: the network queue (image downloads and size
// requests, three workers) and the general queue (unpacking archives, one worker).
class TaskManager {
public:
    static constexpr int networkWorkers = 3;

    // The process's task manager, made on first use.
    static TaskManager& manager();

    TaskManager();

    void addGeneralTask(std::shared_ptr<BaseTask> task) { m_generalQueue.addTask(std::move(task)); }
    void addNetworkTask(std::shared_ptr<BaseTask> task) { m_networkQueue.addTask(std::move(task)); }
    // Sets the network queue's number of workers.
    void setNetworkQueueLength(int count) { m_networkQueue.setMaxThreadCount(count); }

    TaskQueue& generalQueue() { return m_generalQueue; }
    TaskQueue& networkQueue() { return m_networkQueue; }

private:
    TaskQueue m_generalQueue;
    TaskQueue m_networkQueue;
};

} // namespace packs
