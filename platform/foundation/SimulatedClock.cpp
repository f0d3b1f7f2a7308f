/*
 * Moves simulated time only while no registered waiter is busy. Starting a wait, deactivating or
 * destroying a waiter, and raising the limit each call moveTimeIfIdle(), since each may remove the
 * last thing holding time back. That function jumps to the earliest deadline within the limit and
 * releases the waiters due, which hold time still until their threads have resumed. One mutex
 * covers the clock and its waiters throughout.
 */
#include "platform/foundation/SimulatedClock.h"

#include "platform/foundation/Check.h"

#include <algorithm>

namespace foundation {

// All state of every waiter is guarded by the clock's one mutex, so that deciding whether
// everything is idle and moving time happen in one step.
class SimulatedClock::Waiter : public ClockWaiter {
public:
    explicit Waiter(std::shared_ptr<SimulatedClock> clock) : m_clock(std::move(clock)) {
        std::lock_guard lock(m_clock->m_mutex);
        m_clock->m_waiters.push_back(this);
    }

    ~Waiter() override {
        std::lock_guard lock(m_clock->m_mutex);
        auto& waiters = m_clock->m_waiters;
        waiters.erase(std::remove(waiters.begin(), waiters.end(), this), waiters.end());
        m_clock->moveTimeIfIdle();
    }

    void waitUntil(std::optional<double> monotonicDeadline) override {
        std::unique_lock lock(m_clock->m_mutex);
        // A wake() that came before the wait is remembered here, so it ends this wait at once and
        // is used up.
        if (m_woken) {
            m_woken = false;
            return;
        }
        if (monotonicDeadline && *monotonicDeadline <= m_clock->m_monotonic)
            return;
        m_waiting = true;
        m_deadline = monotonicDeadline;
        // This thread may have been the last busy one, so the call can release this very waiter;
        // the predicate below then finds m_woken already set and does not block.
        m_clock->moveTimeIfIdle();
        m_condition.wait(lock, [this] { return m_woken; });
        m_woken = false;
        m_resuming = false;
    }

    void wake() override {
        std::lock_guard lock(m_clock->m_mutex);
        release();
    }

    void activate() override {
        std::lock_guard lock(m_clock->m_mutex);
        ++m_activations;
    }

    void deactivate() override {
        std::lock_guard lock(m_clock->m_mutex);
        ORVELLE_CHECK(m_activations > 0, "Call ClockWaiter::activate() before each deactivate().");
        --m_activations;
        m_clock->moveTimeIfIdle();
    }

    // Called with the clock's mutex held.
    void release() {
        m_woken = true;
        // Tested before m_waiting is cleared: m_resuming keeps the waiter busy between its release
        // and its thread running again, so time cannot jump past work it is about to do.
        if (m_waiting)
            m_resuming = true;
        m_waiting = false;
        m_condition.notify_one();
    }
    // A thread is busy while it runs with an activation, or when it was released from a wait
    // and has not resumed yet.
    bool isBusy() const { return m_resuming || (m_activations > 0 && !m_waiting); }
    bool isWaiting() const { return m_waiting; }
    std::optional<double> deadline() const { return m_deadline; }

private:
    std::shared_ptr<SimulatedClock> m_clock;
    std::condition_variable m_condition;
    std::optional<double> m_deadline;
    int m_activations = 0;
    bool m_waiting = false;
    bool m_woken = false;
    bool m_resuming = false;
};

SimulatedClock::SimulatedClock(double startAbsoluteTime) : m_wallOffset(startAbsoluteTime) {}

SimulatedClock::~SimulatedClock() {
    ORVELLE_CHECK(m_waiters.empty(),
                  "Destroy the threads and run loops that wait on a SimulatedClock before the clock.");
}

double SimulatedClock::now() const {
    std::lock_guard lock(m_mutex);
    return m_monotonic + m_wallOffset;
}

double SimulatedClock::monotonic() const {
    std::lock_guard lock(m_mutex);
    return m_monotonic;
}

std::unique_ptr<ClockWaiter> SimulatedClock::makeWaiter() {
    // Waiters keep their clock alive: they may outlive the test's own reference.
    return std::make_unique<Waiter>(shared_from_this());
}

void SimulatedClock::allowUntil(double monotonicLimit) {
    std::lock_guard lock(m_mutex);
    // The limit only grows; a lower one is ignored.
    if (monotonicLimit > m_limit) {
        m_limit = monotonicLimit;
        moveTimeIfIdle();
    }
}

void SimulatedClock::advance(double seconds) {
    pauseFor(seconds);
}

void SimulatedClock::jumpWallClock(double seconds) {
    std::lock_guard lock(m_mutex);
    m_wallOffset += seconds;
}

void SimulatedClock::moveTimeIfIdle() {
    std::optional<double> earliest;
    for (Waiter* waiter : m_waiters) {
        if (waiter->isBusy())
            return;
        if (waiter->isWaiting() && waiter->deadline() && (!earliest || *waiter->deadline() < *earliest))
            earliest = waiter->deadline();
    }
    // With waiters due at 2 and 5 and a limit of 3, time moves to 2 and releases the first. Once
    // that one waits again without a deadline, the earliest is 5, beyond 3, and time stays at 2.
    if (!earliest || *earliest > std::max(m_limit, m_monotonic))
        return;
    m_monotonic = std::max(m_monotonic, *earliest);
    for (Waiter* waiter : m_waiters) {
        if (waiter->isWaiting() && waiter->deadline() && *waiter->deadline() <= m_monotonic)
            waiter->release();
    }
}

} // namespace foundation
