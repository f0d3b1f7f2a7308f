#include "platform/foundation/RunLoop.h"

#include "platform/foundation/Check.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>

namespace foundation {

struct RunLoop::TimerEntry {
    double deadline = 0;          // monotonic time on `clock`; guarded by the loop's mutex
    std::shared_ptr<Clock> clock; // the process-wide clock when it was scheduled; guarded too
    std::optional<double> interval;
    std::shared_ptr<Task> task;
    std::uint64_t sequence = 0; // orders timers due at the same moment
    std::atomic<bool> cancelled = false;
    std::atomic<bool> fired = false;
};

namespace {

std::thread::id& mainThreadIdSlot() {
    static std::thread::id id = std::this_thread::get_id();
    return id;
}

// Static initialisation runs on the main thread: this records which thread that is.
[[maybe_unused]] const bool mainThreadRecorded = (mainThreadIdSlot(), true);

std::atomic<std::uint64_t> nextTimerSequence = 1;

} // namespace

// Ends a thread's loop when the thread ends, so that later posts to it are dropped.
struct CurrentLoopHolder {
    std::shared_ptr<RunLoop> loop;
    ~CurrentLoopHolder() {
        if (loop)
            loop->finish();
    }
};

namespace {

CurrentLoopHolder& currentHolder() {
    thread_local CurrentLoopHolder holder;
    return holder;
}

} // namespace

RunLoop::RunLoop()
    : m_threadId(std::this_thread::get_id()), m_clock(Clock::sharedPtr()), m_waiter(m_clock->makeWaiter()) {}

RunLoop::~RunLoop() = default;

RunLoop& RunLoop::current() {
    return *currentShared();
}

std::shared_ptr<RunLoop> RunLoop::currentShared() {
    auto& holder = currentHolder();
    if (!holder.loop)
        holder.loop = isMainThread() ? mainShared() : std::shared_ptr<RunLoop>(new RunLoop());
    return holder.loop;
}

RunLoop& RunLoop::main() {
    return *mainShared();
}

std::shared_ptr<RunLoop> RunLoop::mainShared() {
    static std::shared_ptr<RunLoop> loop = [] {
        auto made = std::shared_ptr<RunLoop>(new RunLoop());
        made->m_threadId = mainThreadIdSlot();
        return made;
    }();
    return loop;
}

bool RunLoop::isMainThread() {
    return std::this_thread::get_id() == mainThreadIdSlot();
}

Clock& RunLoop::clock() const {
    std::lock_guard lock(m_mutex);
    return *m_clock;
}

void RunLoop::post(Task task) {
    std::lock_guard lock(m_mutex);
    if (m_finished)
        return;
    m_tasks.push_back(std::move(task));
    wakeLocked();
}

void RunLoop::postAfter(double delay, Task task) {
    auto entry = std::make_shared<TimerEntry>();
    entry->task = std::make_shared<Task>(std::move(task));
    entry->sequence = nextTimerSequence++;
    std::lock_guard lock(m_mutex);
    if (m_finished)
        return;
    // The deadline is on the process-wide clock even when this loop has not turned since a
    // test installed a new one; the loop moves the timer onto its clock when it follows.
    entry->clock = Clock::sharedPtr();
    entry->deadline = entry->clock->monotonic() + std::max(delay, 0.0);
    m_timers.push_back(std::move(entry));
    wakeLocked();
}

bool RunLoop::performAndWait(Task task) {
    if (std::this_thread::get_id() == m_threadId) {
        task();
        return true;
    }
    struct Completion {
        std::mutex mutex;
        std::condition_variable condition;
        bool done = false;
        bool ran = false;
        // The waiting thread's own waiter on the clock, when it has one: waiting in it lets a
        // simulated clock move while the task runs (a task may sleep on the clock).
        ClockWaiter* waiter = nullptr;
    };
    auto completion = std::make_shared<Completion>();
    completion->waiter = ThreadWaiterScope::find(Clock::shared());
    // The guard signals the waiting thread both when the task ran and when the loop dropped it.
    struct Signal {
        explicit Signal(std::shared_ptr<Completion> shared) : completion(std::move(shared)) {}
        Signal(const Signal&) = delete;
        Signal& operator=(const Signal&) = delete;
        std::shared_ptr<Completion> completion;
        ~Signal() {
            // Under the mutex: the waiting thread cannot return (and end its waiter) before
            // the wake is delivered.
            std::lock_guard lock(completion->mutex);
            completion->done = true;
            completion->condition.notify_all();
            if (completion->waiter)
                completion->waiter->wake();
        }
    };
    auto signal = std::make_shared<Signal>(completion);
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return false;
        m_tasks.push_back([signal, task = std::move(task)]() mutable {
            task();
            std::lock_guard ranLock(signal->completion->mutex);
            signal->completion->ran = true;
        });
        wakeLocked();
    }
    signal.reset();
    std::unique_lock lock(completion->mutex);
    if (completion->waiter) {
        while (!completion->done) {
            lock.unlock();
            completion->waiter->waitUntil(std::nullopt);
            lock.lock();
        }
    } else {
        completion->condition.wait(lock, [&] { return completion->done; });
    }
    return completion->ran;
}

Timer RunLoop::schedule(double delay, Task task, std::optional<double> interval) {
    ORVELLE_CHECK(!interval || *interval > 0,
                  "Give a repeating timer of RunLoop::schedule a positive interval.");
    auto entry = std::make_shared<TimerEntry>();
    entry->interval = interval;
    entry->task = std::make_shared<Task>(std::move(task));
    entry->sequence = nextTimerSequence++;
    {
        std::lock_guard lock(m_mutex);
        if (m_finished)
            return Timer(weak_from_this(), nullptr);
        entry->clock = Clock::sharedPtr();
        entry->deadline = entry->clock->monotonic() + std::max(delay, 0.0);
        m_timers.push_back(entry);
        wakeLocked();
    }
    return Timer(weak_from_this(), std::move(entry));
}

void RunLoop::cancelTimer(const std::shared_ptr<TimerEntry>& entry) {
    std::lock_guard lock(m_mutex);
    m_timers.erase(std::remove(m_timers.begin(), m_timers.end(), entry), m_timers.end());
}

void RunLoop::followSharedClock() {
    auto shared = Clock::sharedPtr();
    std::lock_guard lock(m_mutex);
    if (shared == m_clock)
        return;
    double newNow = shared->monotonic();
    for (auto& timer : m_timers) {
        if (timer->clock != shared) {
            timer->deadline = newNow + std::max(timer->deadline - timer->clock->monotonic(), 0.0);
            timer->clock = shared;
        }
    }
    auto waiter = shared->makeWaiter();
    for (int i = 0; i < m_runDepth; ++i) {
        m_waiter->deactivate();
        waiter->activate();
    }
    m_waiter = std::move(waiter);
    m_clock = std::move(shared);
    if (m_waiterScope) {
        m_waiterScope.reset();
        m_waiterScope = std::make_unique<ThreadWaiterScope>(*m_clock, *m_waiter);
    }
}

bool RunLoop::runOnce(std::optional<double> deadline) {
    followSharedClock();

    // Input first: handling it may post tasks and schedule timers for this same turn.
    bool didWork = dispatchEventSource();
    std::vector<Task> tasks;
    {
        std::lock_guard lock(m_mutex);
        tasks.swap(m_tasks);
    }
    didWork = didWork || !tasks.empty();
    for (auto& task : tasks) {
        task();
        task = nullptr; // releases what it captured now (a performAndWait caller waits for that)
    }

    // Due timers, earliest first; a task may schedule or cancel timers meanwhile.
    for (;;) {
        std::shared_ptr<TimerEntry> due;
        {
            std::lock_guard lock(m_mutex);
            double now = m_clock->monotonic();
            for (auto& timer : m_timers) {
                if (timer->deadline <= now &&
                    (!due || timer->deadline < due->deadline ||
                     (timer->deadline == due->deadline && timer->sequence < due->sequence)))
                    due = timer;
            }
            if (!due)
                break;
            if (due->interval) {
                due->deadline += *due->interval;
                if (due->deadline <= now) // missed firings are skipped, not caught up
                    due->deadline = now + *due->interval - std::fmod(now - due->deadline, *due->interval);
            } else {
                due->fired = true;
                m_timers.erase(std::find(m_timers.begin(), m_timers.end(), due));
            }
        }
        if (!due->cancelled)
            (*due->task)();
        didWork = true;
    }
    if (didWork)
        return true;

    std::optional<double> waitDeadline = deadline;
    std::shared_ptr<RunLoopEventSource> source;
    {
        std::lock_guard lock(m_mutex);
        if (!m_tasks.empty() || m_stopRequested)
            return true;
        for (auto& timer : m_timers)
            if (!waitDeadline || timer->deadline < *waitDeadline)
                waitDeadline = timer->deadline;
        if (!waitDeadline && m_sources == 0 && !m_eventSource)
            return false;
        if (waitDeadline && *waitDeadline <= m_clock->monotonic())
            return true;
        // The window system's queue is waited in only on the system clock; a simulated
        // clock must see the thread wait in its own waiter to move time on.
        if (m_eventSource && dynamic_cast<SystemClock*>(m_clock.get()))
            source = m_eventSource;
    }
    if (source) {
        source->waitUntil(waitDeadline);
        return true;
    }
    // Only this thread replaces m_waiter, so it may be used here without the lock.
    m_waiter->waitUntil(waitDeadline);
    return true;
}

bool RunLoop::dispatchEventSource() {
    std::shared_ptr<RunLoopEventSource> source;
    {
        std::lock_guard lock(m_mutex);
        source = m_eventSource;
    }
    return source && source->dispatch();
}

void RunLoop::enterRun() {
    ORVELLE_CHECK(std::this_thread::get_id() == m_threadId,
                  "Run a run loop only on the thread that made it.");
    followSharedClock();
    std::lock_guard lock(m_mutex);
    if (m_runDepth++ == 0)
        m_waiterScope = std::make_unique<ThreadWaiterScope>(*m_clock, *m_waiter);
    m_waiter->activate();
}

void RunLoop::leaveRun() {
    std::lock_guard lock(m_mutex);
    m_waiter->deactivate();
    if (--m_runDepth == 0) {
        m_stopRequested = false;
        m_waiterScope.reset();
    }
}

bool RunLoop::stopRequested() const {
    std::lock_guard lock(m_mutex);
    return m_stopRequested;
}

void RunLoop::run() {
    RunScope scope(*this);
    while (!stopRequested() && runOnce(std::nullopt)) {
    }
}

void RunLoop::runFor(double seconds) {
    RunScope scope(*this);
    Clock& loopClock = clock();
    double target = loopClock.monotonic() + seconds;
    loopClock.allowUntil(target);
    while (!stopRequested() && loopClock.monotonic() < target)
        runOnce(target);
    if (!stopRequested())
        runPendingTurn();
}

bool RunLoop::runUntil(const std::function<bool()>& condition, double seconds) {
    RunScope scope(*this);
    Clock& loopClock = clock();
    double target = loopClock.monotonic() + seconds;
    loopClock.allowUntil(target);
    while (!condition()) {
        if (stopRequested() || loopClock.monotonic() >= target) {
            runPendingTurn();
            return condition();
        }
        runOnce(target);
    }
    return true;
}

void RunLoop::runPending() {
    RunScope scope(*this);
    runPendingTurn();
}

void RunLoop::runPendingTurn() {
    // A deadline of now makes runOnce return instead of waiting.
    while (runOnceWithoutWaiting()) {
    }
}

bool RunLoop::runOnceWithoutWaiting() {
    if (dispatchEventSource())
        return true;
    {
        std::lock_guard lock(m_mutex);
        bool haveTask = !m_tasks.empty();
        double now = m_clock->monotonic();
        bool haveDueTimer = std::any_of(m_timers.begin(), m_timers.end(),
                                        [now](const auto& timer) { return timer->deadline <= now; });
        if (!haveTask && !haveDueTimer)
            return false;
    }
    runOnce(std::nullopt);
    return true;
}

void RunLoop::stop() {
    std::lock_guard lock(m_mutex);
    m_stopRequested = true;
    wakeLocked();
}

void RunLoop::wakeLocked() {
    m_waiter->wake();
    if (m_eventSource)
        m_eventSource->wake();
}

void RunLoop::setEventSource(std::shared_ptr<RunLoopEventSource> source) {
    std::shared_ptr<RunLoopEventSource> previous;
    std::lock_guard lock(m_mutex);
    previous = std::move(m_eventSource);
    m_eventSource = std::move(source);
    // A wait in the old source ends, so that the next one is in the new place.
    if (previous)
        previous->wake();
    m_waiter->wake();
}

void RunLoop::finish() {
    std::vector<Task> dropped;
    std::vector<std::shared_ptr<TimerEntry>> droppedTimers;
    {
        std::lock_guard lock(m_mutex);
        m_finished = true;
        dropped.swap(m_tasks);
        droppedTimers.swap(m_timers);
    }
    // Destroyed outside the lock: a dropped task's captures may post elsewhere.
}

RunLoop::Source::Source(RunLoop& loop) : m_loop(loop.weak_from_this()) {
    std::lock_guard lock(loop.m_mutex);
    ++loop.m_sources;
}

RunLoop::Source::~Source() {
    if (auto loop = m_loop.lock()) {
        std::lock_guard lock(loop->m_mutex);
        --loop->m_sources;
        loop->wakeLocked();
    }
}

Timer::~Timer() {
    cancel();
}

Timer::Timer(Timer&& other) noexcept : m_loop(std::move(other.m_loop)), m_entry(std::move(other.m_entry)) {}

Timer& Timer::operator=(Timer&& other) noexcept {
    if (this != &other) {
        cancel();
        m_loop = std::move(other.m_loop);
        m_entry = std::move(other.m_entry);
    }
    return *this;
}

void Timer::cancel() {
    if (!m_entry)
        return;
    m_entry->cancelled = true;
    if (auto loop = m_loop.lock())
        loop->cancelTimer(m_entry);
    m_entry.reset();
}

bool Timer::isValid() const {
    return m_entry && !m_entry->cancelled && (m_entry->interval || !m_entry->fired);
}

} // namespace foundation
