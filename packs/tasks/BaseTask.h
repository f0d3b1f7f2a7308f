#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

namespace packs {

// A piece of background work: main() runs once on a worker of a TaskQueue. A task may
// have child tasks, which are cancelled with it.
class BaseTask : public std::enable_shared_from_this<BaseTask> {
public:
    BaseTask() = default;
    virtual ~BaseTask();
    BaseTask(const BaseTask&) = delete;
    BaseTask& operator=(const BaseTask&) = delete;

    // The work; does nothing here.
    virtual void main() {}
    // Sets the cancel flag and cancels every child. Safe from any thread.
    virtual void cancel();
    bool isCancelled() const { return m_cancelled.load(); }
    void setCancel(bool cancelled) { m_cancelled.store(cancelled); }

    // Adds child (and becomes its superTask) unless this task is cancelled.
    void addChildTask(const std::shared_ptr<BaseTask>& child);
    // Clears child's superTask and removes it.
    void removeChild(const std::shared_ptr<BaseTask>& child);
    std::vector<std::shared_ptr<BaseTask>> childTasks() const;
    std::shared_ptr<BaseTask> superTask() const;
    void setSuperTask(const std::shared_ptr<BaseTask>& parent);

private:
    std::atomic<bool> m_cancelled{false};
    mutable std::mutex m_mutex;
    std::vector<std::shared_ptr<BaseTask>> m_children; // guarded by m_mutex
    std::weak_ptr<BaseTask> m_superTask;               // guarded by m_mutex
};

} // namespace packs
