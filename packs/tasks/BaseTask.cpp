#include "packs/tasks/BaseTask.h"

#include <algorithm>

namespace packs {

BaseTask::~BaseTask() {
    // Children hold no pointer back to a task that is gone. (A parent holds its children,
    // so a task with a parent is never destroyed before it was removed from it.)
    for (const auto& child : m_children)
        child->setSuperTask(nullptr);
}

void BaseTask::cancel() {
    m_cancelled.store(true);
    for (const auto& child : childTasks())
        child->cancel();
}

void BaseTask::addChildTask(const std::shared_ptr<BaseTask>& child) {
    if (!child || isCancelled())
        return;
    {
        std::lock_guard lock(m_mutex);
        if (std::find(m_children.begin(), m_children.end(), child) == m_children.end())
            m_children.push_back(child);
    }
    child->setSuperTask(shared_from_this());
}

void BaseTask::removeChild(const std::shared_ptr<BaseTask>& child) {
    if (!child)
        return;
    child->setSuperTask(nullptr);
    std::lock_guard lock(m_mutex);
    m_children.erase(std::remove(m_children.begin(), m_children.end(), child), m_children.end());
}

std::vector<std::shared_ptr<BaseTask>> BaseTask::childTasks() const {
    std::lock_guard lock(m_mutex);
    return m_children;
}

std::shared_ptr<BaseTask> BaseTask::superTask() const {
    std::lock_guard lock(m_mutex);
    return m_superTask.lock();
}

void BaseTask::setSuperTask(const std::shared_ptr<BaseTask>& parent) {
    std::lock_guard lock(m_mutex);
    m_superTask = parent;
}

} // namespace packs
