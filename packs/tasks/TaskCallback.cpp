/*
 * Stores one callback in either of two forms and delivers a task's result through it. Setters and
 * readers share m_mutex, while delivery works on a copy taken by snapshot(), so no callback runs
 * under the lock and may itself change the callback or cancel the task.
 */
#include "packs/tasks/TaskCallback.h"

#include "platform/foundation/RunLoop.h"

namespace packs {

void TaskCallback::setTarget(std::shared_ptr<void> target, Operation operation) {
    std::lock_guard lock(m_mutex);
    m_callback.target = std::move(target);
    m_callback.operation = std::move(operation);
    m_callback.isPlain = false;
}

void TaskCallback::setCallback(PlainCallback function, void* userData) {
    std::lock_guard lock(m_mutex);
    m_callback.plain = function;
    m_callback.userData = userData;
    m_callback.isPlain = true;
}

TaskCallback::Callback TaskCallback::snapshot() const {
    std::lock_guard lock(m_mutex);
    return m_callback;
}

void TaskCallback::copyCallbackTo(TaskCallback& other) const {
    // The own lock is released before other's is taken, so two tasks copying to each other cannot
    // deadlock.
    Callback callback = snapshot();
    if (callback.isPlain)
        other.setCallback(callback.plain, callback.userData);
    else
        other.setTarget(std::move(callback.target), std::move(callback.operation));
}

void TaskCallback::performCallback(const foundation::Value& result) {
    if (isCancelled())
        return;
    Callback callback = snapshot();
    if (callback.isPlain) {
        if (callback.plain)
            callback.plain(callback.userData, result);
        return;
    }
    if (!callback.target || !callback.operation)
        return;
    // The operation does not use target; capturing it just keeps the object alive until the posted
    // call is done.
    foundation::RunLoop::main().post([target = std::move(callback.target),
                                      operation = std::move(callback.operation),
                                      result]() { operation(result); });
}

void TaskCallback::cancel() {
    BaseTask::cancel();
    // This also clears isPlain, so a plain callback is no longer called either.
    setTarget(nullptr, nullptr);
}

std::shared_ptr<void> TaskCallback::target() const {
    return snapshot().target;
}

TaskCallback::PlainCallback TaskCallback::callback() const {
    return snapshot().plain;
}

} // namespace packs
