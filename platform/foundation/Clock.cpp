/*
 * Reads wall and monotonic time from the standard clocks and blocks threads until a deadline or a
 * wake. Sleeping goes by monotonic time, on the waiter that a ThreadWaiterScope set for this
 * thread and clock, or else on a temporary one kept active meanwhile. One mutex guards the
 * process-wide clock and the list of replaced ones.
 */
#include "platform/foundation/Clock.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <vector>

namespace foundation {
namespace {

class SystemWaiter : public ClockWaiter {
public:
    // The flag remembers a wake() that comes before the wait, and filters out spurious wakeups. It
    // is cleared on return, so several wakes before one wait count as one.
    void waitUntil(std::optional<double> monotonicDeadline) override {
        std::unique_lock lock(m_mutex);
        if (!monotonicDeadline) {
            m_condition.wait(lock, [this] { return m_woken; });
        } else {
            // The deadline counts seconds from steady_clock's epoch, the same scale as
            // SystemClock::monotonic().
            auto deadline = std::chrono::steady_clock::time_point(
                std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                    std::chrono::duration<double>(*monotonicDeadline)));
            m_condition.wait_until(lock, deadline, [this] { return m_woken; });
        }
        m_woken = false;
    }

    void wake() override {
        std::lock_guard lock(m_mutex);
        m_woken = true;
        m_condition.notify_one();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_condition;
    bool m_woken = false;
};

std::mutex sharedClockMutex;

std::shared_ptr<Clock>& sharedClockSlot() {
    static std::shared_ptr<Clock> clock = std::make_shared<SystemClock>();
    return clock;
}

// Clocks that were replaced stay alive: objects made on them may still hold references.
std::vector<std::shared_ptr<Clock>>& retiredClocks() {
    static std::vector<std::shared_ptr<Clock>> clocks;
    return clocks;
}

} // namespace

double SystemClock::now() const {
    auto sinceEpoch = std::chrono::system_clock::now().time_since_epoch();
    return absoluteTime(std::chrono::duration<double>(sinceEpoch).count());
}

double SystemClock::monotonic() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

std::unique_ptr<ClockWaiter> SystemClock::makeWaiter() {
    return std::make_unique<SystemWaiter>();
}

Clock& Clock::shared() {
    std::lock_guard lock(sharedClockMutex);
    return *sharedClockSlot();
}

std::shared_ptr<Clock> Clock::sharedPtr() {
    std::lock_guard lock(sharedClockMutex);
    return sharedClockSlot();
}

// The old clock is retired before the slot is overwritten, so references from shared() stay valid;
// each call therefore keeps one more clock alive.
void Clock::setShared(std::shared_ptr<Clock> clock) {
    std::lock_guard lock(sharedClockMutex);
    auto& slot = sharedClockSlot();
    retiredClocks().push_back(slot);
    slot = clock ? std::move(clock) : std::make_shared<SystemClock>();
}

namespace {

struct ThreadWaiter {
    const Clock* clock = nullptr;
    ClockWaiter* waiter = nullptr;
};

ThreadWaiter& threadWaiter() {
    thread_local ThreadWaiter current;
    return current;
}

} // namespace

// Saving the previous pair lets scopes nest; they must end in reverse order on the thread that
// made them.
ThreadWaiterScope::ThreadWaiterScope(Clock& clock, ClockWaiter& waiter)
    : m_previousClock(threadWaiter().clock), m_previousWaiter(threadWaiter().waiter) {
    threadWaiter() = {&clock, &waiter};
}

ThreadWaiterScope::~ThreadWaiterScope() {
    threadWaiter() = {m_previousClock, m_previousWaiter};
}

// Only the innermost scope is looked at: one for another clock hides an outer one for this clock.
ClockWaiter* ThreadWaiterScope::find(const Clock& clock) {
    return threadWaiter().clock == &clock ? threadWaiter().waiter : nullptr;
}

void Clock::sleepFor(double seconds) {
    sleepUntil(monotonic() + seconds);
}

void Clock::pauseFor(double seconds) {
    // Computed once, so that the allowance and the sleep end at the same moment.
    double deadline = monotonic() + seconds;
    allowUntil(deadline);
    sleepUntil(deadline);
}

void Clock::sleepUntil(double deadline) {
    ClockWaiter* waiter = ThreadWaiterScope::find(*this);
    std::unique_ptr<ClockWaiter> ownWaiter;
    if (!waiter) {
        ownWaiter = makeWaiter();
        ownWaiter->activate();
        waiter = ownWaiter.get();
    }
    // A wake can end a wait early, so the time is checked again; a deadline already past does not
    // wait at all.
    while (monotonic() < deadline)
        waiter->waitUntil(deadline);
    if (ownWaiter)
        ownWaiter->deactivate();
}

// Holds an active waiter for the object's lifetime without ever waiting on it.
ClockActivity::ClockActivity(Clock& clock) : m_waiter(clock.makeWaiter()) {
    m_waiter->activate();
}

ClockActivity::~ClockActivity() {
    m_waiter->deactivate();
}

} // namespace foundation
