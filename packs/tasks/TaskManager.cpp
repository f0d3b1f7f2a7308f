/*
 * Builds the shared queues on first use, once even when several threads ask together.
 */
#include "packs/tasks/TaskManager.h"

namespace packs {

TaskManager& TaskManager::manager() {
    static TaskManager instance;
    return instance;
}

TaskManager::TaskManager()
    : m_generalQueue("task-general", 1), m_networkQueue("task-network", networkWorkers) {}

} // namespace packs
