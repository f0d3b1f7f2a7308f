#pragma once

#include "platform/foundation/Clock.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace foundation {

class Timer;

// Something besides the loop's own waiter that a run loop can wait in: the window system's
// event queue, so that the main loop sleeps until input, its next timer or a posted task,
// whichever comes first. Used only while the loop runs on the system clock (on a simulated
// clock the loop keeps waiting in its clock's waiter, and the source is only dispatched).
class RunLoopEventSource {
public:
    virtual ~RunLoopEventSource() = default;
    // Called on the loop's thread: blocks until monotonic deadline (never, for nullopt), a
    // wake(), or input; returns early on any of them.
    virtual void waitUntil(std::optional<double> monotonicDeadline) = 0;
    // From any thread: makes the current wait return, or the next one at once.
    virtual void wake() = 0;
    // Called on the loop's thread at every turn: handles the input that arrived, without
    // blocking. Returns whether there was any.
    virtual bool dispatch() = 0;
};

// One run loop per thread: tasks posted from any thread and timers on the Clock, run one at
// a time on the loop's own thread. Posting and timer scheduling are the only thread-safe
// entries; running the loop belongs to its thread.
class RunLoop : public std::enable_shared_from_this<RunLoop> {
public:
    using Task = std::function<void()>;

    // The calling thread's loop, made on first use.
    static RunLoop& current();
    static std::shared_ptr<RunLoop> currentShared();
    // The loop of the process's main thread (the thread that started the program).
    static RunLoop& main();
    static std::shared_ptr<RunLoop> mainShared();
    static bool isMainThread();

    ~RunLoop();
    RunLoop(const RunLoop&) = delete;
    RunLoop& operator=(const RunLoop&) = delete;

    // Runs task on this loop's thread at its next turn. A task posted to a loop whose thread
    // has ended is dropped.
    void post(Task task);
    // Runs task after `delay` seconds of the clock (not cancellable: use a Timer for that).
    void postAfter(double delay, Task task);
    // Runs task on this loop's thread and returns when it has run; runs it inline when
    // called on this loop's own thread. Returns false when the loop has ended.
    bool performAndWait(Task task);

    // A timer that fires task after `delay` seconds and, when interval is given, every
    // `interval` seconds after that. Destroying or cancelling the returned Timer stops it.
    [[nodiscard]] Timer schedule(double delay, Task task, std::optional<double> interval = std::nullopt);

    // Runs until stop() or until no timer, pending task or source remains.
    void run();
    // Runs until monotonic time `seconds` from now has passed (on a simulated clock, lets
    // time move there) or stop(); returns early when nothing can ever wake the loop.
    void runFor(double seconds);
    // Runs until condition() holds (checked after every task and timer) or `seconds` pass.
    // Returns whether the condition held.
    bool runUntil(const std::function<bool()>& condition, double seconds);
    // Runs every task and timer that is due now, then returns.
    void runPending();
    // Makes the innermost run(), runFor() or runUntil() of this loop return after the
    // current turn; when the loop is not running, its next run returns at once. Thread-safe.
    void stop();

    // Keeps run() running while it lives, though no timer is scheduled (an input source).
    class Source {
    public:
        explicit Source(RunLoop& loop);
        ~Source();
        Source(const Source&) = delete;
        Source& operator=(const Source&) = delete;

    private:
        std::weak_ptr<RunLoop> m_loop;
    };

    // Makes the loop wait in source (see RunLoopEventSource) and dispatch it every turn; while
    // set, it keeps run() running like a Source. nullptr goes back to the loop's own waiter.
    // Thread-safe.
    void setEventSource(std::shared_ptr<RunLoopEventSource> source);

    std::thread::id threadId() const { return m_threadId; }
    // The clock this loop's timers run on (the process-wide clock when the loop last turned).
    Clock& clock() const;

    struct TimerEntry;

private:
    friend class Timer;
    friend class Thread;
    friend struct CurrentLoopHolder;
    // Marks the loop's thread busy for a simulated clock while it lives.
    struct RunScope {
        RunLoop& loop;
        explicit RunScope(RunLoop& running) : loop(running) { loop.enterRun(); }
        ~RunScope() { loop.leaveRun(); }
        RunScope(const RunScope&) = delete;
        RunScope& operator=(const RunScope&) = delete;
    };

    RunLoop();

    // One turn: pending tasks and due timers, or else a wait until the next of them or
    // `deadline`. Returns false when nothing remains that could ever wake the loop.
    bool runOnce(std::optional<double> deadline);
    bool runOnceWithoutWaiting();
    // Handles the event source's pending input; whether there was any.
    bool dispatchEventSource();
    void wakeLocked(); // m_mutex held
    void runPendingTurn();
    void enterRun();
    void leaveRun();
    bool stopRequested() const;
    void followSharedClock();
    void cancelTimer(const std::shared_ptr<TimerEntry>& entry);
    void finish();

    std::thread::id m_threadId;

    mutable std::mutex m_mutex;
    std::shared_ptr<Clock> m_clock;                    // guarded by m_mutex
    std::unique_ptr<ClockWaiter> m_waiter;             // guarded by m_mutex
    std::vector<Task> m_tasks;                         // guarded by m_mutex
    std::vector<std::shared_ptr<TimerEntry>> m_timers; // guarded by m_mutex
    int m_sources = 0;                                 // guarded by m_mutex
    std::shared_ptr<RunLoopEventSource> m_eventSource; // guarded by m_mutex
    bool m_stopRequested = false;                      // guarded by m_mutex
    bool m_finished = false;                           // guarded by m_mutex
    int m_runDepth = 0;                                // loop thread only
    std::unique_ptr<ThreadWaiterScope> m_waiterScope;  // loop thread only, while running
};

// A scheduled timer; destroying it or calling cancel() stops it. Safe to cancel from any
// thread and from inside its own task.
class Timer {
public:
    Timer() = default;
    ~Timer();
    Timer(Timer&& other) noexcept;
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    void cancel();
    // Whether the timer will still fire (a one-shot timer stops being valid once it fired).
    bool isValid() const;

private:
    friend class RunLoop;
    Timer(std::weak_ptr<RunLoop> loop, std::shared_ptr<RunLoop::TimerEntry> entry)
        : m_loop(std::move(loop)), m_entry(std::move(entry)) {}

    std::weak_ptr<RunLoop> m_loop;
    std::shared_ptr<RunLoop::TimerEntry> m_entry;
};

} // namespace foundation
