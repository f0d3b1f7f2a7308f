#pragma once

#include "packs/tasks/BaseTask.h"
#include "platform/foundation/Value.h"

#include <functional>
#include <memory>
#include <mutex>

namespace packs {

// A task that hands its result to someone: either an operation of a target object, run on
// the main run loop (the target is kept alive until it ran), or a plain callback run at
// once on the worker. A result of "nothing" is a null Value.
class TaskCallback : public BaseTask {
public:
    using Operation = std::function<void(const foundation::Value& result)>;
    using PlainCallback = void (*)(void* userData, const foundation::Value& result);

    // Keeps target alive and calls operation with the result on the main run loop; drops
    // the previous target and the plain callback.
    void setTarget(std::shared_ptr<void> target, Operation operation);
    // Calls operation(target, result) on the main run loop when the target still lives then;
    // the target is not kept alive.
    template <class T>
    void setWeakTarget(std::weak_ptr<T> target, std::function<void(T&, const foundation::Value&)> operation) {
        setTarget(
            std::make_shared<bool>(true),
            [target = std::move(target), operation = std::move(operation)](const foundation::Value& result) {
                if (auto alive = target.lock())
                    operation(*alive, result);
            });
    }
    // Calls function(userData, result) on the worker.
    void setCallback(PlainCallback function, void* userData);
    // Gives other the same callback, in whichever way it is set here.
    void copyCallbackTo(TaskCallback& other) const;

    // Nothing when cancelled; otherwise the plain callback at once, or the target's
    // operation posted to the main run loop (a posted call still arrives after a later
    // cancel). Nothing without a callback.
    void performCallback(const foundation::Value& result);

    // Cancels and lets go of the target.
    void cancel() override;

    std::shared_ptr<void> target() const;
    PlainCallback callback() const;

private:
    struct Callback {
        std::shared_ptr<void> target;
        Operation operation;
        PlainCallback plain = nullptr;
        void* userData = nullptr;
        bool isPlain = false;
    };
    Callback snapshot() const;

    mutable std::mutex m_mutex;
    Callback m_callback; // guarded by m_mutex
};

} // namespace packs
