#pragma once

#include "platform/foundation/Clock.h"

#include <condition_variable>
#include <mutex>
#include <vector>

namespace foundation {

// A clock for tests whose time moves only when told. Time advances when every thread that
// waits on this clock is waiting and at least one of them waits for a deadline no later
// than the limit set by advance(): the clock then jumps straight to the earliest deadline
// and wakes the threads waiting for it, so timers on several threads fire in time order.
// Make it with std::make_shared and install it with Clock::setShared().
class SimulatedClock : public Clock, public std::enable_shared_from_this<SimulatedClock> {
public:
    // Starts at the given wall time (absolute), monotonic time 0.
    explicit SimulatedClock(double startAbsoluteTime = 0);
    ~SimulatedClock() override;

    double now() const override;
    double monotonic() const override;
    std::unique_ptr<ClockWaiter> makeWaiter() override;
    void allowUntil(double monotonicLimit) override;

    // Lets time run `seconds` past now and blocks the caller until the clock got there (the
    // caller counts as waiting meanwhile). The calling thread's run loop does not run
    // meanwhile: to run it, use RunLoop::runFor instead.
    void advance(double seconds);
    // Moves the wall time by `seconds` without moving monotonic time or firing anything.
    void jumpWallClock(double seconds);

private:
    class Waiter;
    friend class Waiter;

    void moveTimeIfIdle();

    mutable std::mutex m_mutex;
    double m_monotonic = 0;
    double m_wallOffset;
    double m_limit = 0;
    std::vector<Waiter*> m_waiters;
};

} // namespace foundation
