#pragma once

#include <memory>
#include <optional>

namespace foundation {

class ClockWaiter;

// The one source of "now" in the system. Wall time is absolute time (seconds since
// 1 January 2001 UTC) and may jump; monotonic time (seconds) only moves forward and is
// what timers are scheduled on. The program runs on the system clock; tests install a
// SimulatedClock, on which a whole night passes in moments.
class Clock {
public:
    virtual ~Clock() = default;

    virtual double now() const = 0;       // wall time, absolute
    virtual double monotonic() const = 0; // seconds, for deadlines

    // Seconds since 1970 for a wall time, and back.
    static double unixTime(double absoluteTime) { return absoluteTime + 978307200.0; }
    static double absoluteTime(double unixTime) { return unixTime - 978307200.0; }

    // A waiter for one thread: it blocks that thread until a monotonic deadline passes or
    // someone wakes it. Every wait in the system (run loops, queue workers, sleeps) goes
    // through a waiter, so that a simulated clock knows when everything is idle.
    virtual std::unique_ptr<ClockWaiter> makeWaiter() = 0;

    // The process-wide clock: the system clock unless a test installed another.
    static Clock& shared();
    // Installs clock as the process-wide clock (nullptr restores the system clock). Only
    // for tests and tools, before any run loop or thread is made on the old clock.
    static void setShared(std::shared_ptr<Clock> clock);

    // Blocks the calling thread for the given seconds of this clock.
    void sleepFor(double seconds);
};

// Blocks one thread at a time on a clock. wake() may be called from any thread; a wake
// that arrives while the owner is not waiting makes its next wait return at once.
class ClockWaiter {
public:
    virtual ~ClockWaiter() = default;
    // Returns when monotonic time reaches deadline (never, for nullopt) or on a wake.
    virtual void waitUntil(std::optional<double> monotonicDeadline) = 0;
    virtual void wake() = 0;
};

// Holds a simulated clock still while it lives: for work that runs outside any waiter
// (a request in flight on a library's thread). No effect on the system clock.
class ClockActivity {
public:
    explicit ClockActivity(Clock& clock = Clock::shared());
    ~ClockActivity();
    ClockActivity(const ClockActivity&) = delete;
    ClockActivity& operator=(const ClockActivity&) = delete;

private:
    std::unique_ptr<ClockWaiter> m_waiter;
};

} // namespace foundation
