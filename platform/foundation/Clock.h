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

    // A simulated clock moves no further than the latest limit it was allowed; run loops
    // allow up to the end of runFor(). The system clock ignores this.
    virtual void allowUntil(double /*monotonicLimit*/) {}

    // The process-wide clock: the system clock unless a test installed another.
    static Clock& shared();
    static std::shared_ptr<Clock> sharedPtr();
    // Installs clock as the process-wide clock (nullptr restores the system clock). Only
    // for tests and tools, before any run loop or thread is made on the old clock.
    static void setShared(std::shared_ptr<Clock> clock);

    // Blocks the calling thread for the given seconds of this clock, in the thread's own
    // waiter when it has one (see ThreadWaiterScope).
    void sleepFor(double seconds);
    // The same until monotonic time `deadline`.
    void sleepUntil(double monotonicDeadline);
    // Blocks the calling thread for the given seconds and lets a simulated clock move there,
    // as a run loop's runFor does: for a pause that is part of the work itself. The deadline
    // is read once, so threads that move time meanwhile cannot push it past what was allowed.
    void pauseFor(double seconds);
};

// Blocks one thread at a time on a clock. wake() may be called from any thread; a wake
// that arrives while the owner is not waiting makes its next wait return at once.
class ClockWaiter {
public:
    virtual ~ClockWaiter() = default;
    // Returns when monotonic time reaches deadline (never, for nullopt) or on a wake.
    virtual void waitUntil(std::optional<double> monotonicDeadline) = 0;
    virtual void wake() = 0;

    // While a waiter is active (activations nest) and not waiting, its thread is busy: a
    // simulated clock does not move. An inactive waiter only counts while it waits.
    virtual void activate() {}
    virtual void deactivate() {}
};

// The wall and monotonic time of the machine.
class SystemClock : public Clock {
public:
    double now() const override;
    double monotonic() const override;
    std::unique_ptr<ClockWaiter> makeWaiter() override;
};

// Names the waiter a thread sleeps in on a clock while the scope lives (run loops and queue
// workers), so that a sleep on that thread waits in it instead of in a second waiter that
// would leave the thread's first one looking busy.
class ThreadWaiterScope {
public:
    ThreadWaiterScope(Clock& clock, ClockWaiter& waiter);
    ~ThreadWaiterScope();
    ThreadWaiterScope(const ThreadWaiterScope&) = delete;
    ThreadWaiterScope& operator=(const ThreadWaiterScope&) = delete;

    // The calling thread's waiter on clock, or nullptr.
    static ClockWaiter* find(const Clock& clock);

private:
    const Clock* m_previousClock;
    ClockWaiter* m_previousWaiter;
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
