#pragma once

#include <memory>

namespace ui {

// Keeps one observer subscribed: destroying (or resetting) the handle unsubscribes it. The
// handle may outlive what it observes.
class ObserverHandle {
public:
    ObserverHandle() = default;
    explicit ObserverHandle(std::shared_ptr<bool> active) : m_active(std::move(active)) {}
    ~ObserverHandle() { reset(); }
    ObserverHandle(ObserverHandle&& other) noexcept = default;
    ObserverHandle& operator=(ObserverHandle&& other) noexcept {
        if (this != &other) {
            reset();
            m_active = std::move(other.m_active);
        }
        return *this;
    }
    ObserverHandle(const ObserverHandle&) = delete;
    ObserverHandle& operator=(const ObserverHandle&) = delete;

    void reset() {
        if (m_active)
            *m_active = false;
        m_active.reset();
    }

private:
    std::shared_ptr<bool> m_active;
};

} // namespace ui
