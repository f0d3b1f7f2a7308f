/*
 * Runs one accelerometer backend on a run loop and feeds its readings to a handler. A start begins
 * the backend, builds a Run and posts the first deliver(), which then re-arms itself through a
 * one-shot timer until the backend names no next time. The mutex guards the manager's members,
 * while a Run's timer and stopped flag belong to its loop. A stop takes the Run out under the
 * mutex, finishes it on the loop and ends the backend last.
 */
#include "platform/sensors/MotionManager.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Thread.h"
#include "platform/sensors/NoAccelerometer.h"

namespace sensors {

// What one run of updates keeps on the motion thread.
struct MotionManager::Run : std::enable_shared_from_this<Run> {
    Accelerometer* accelerometer = nullptr;
    Accelerometer::Emit emit;
    std::shared_ptr<foundation::RunLoop> loop; // where updates are delivered
    foundation::Timer timer;                   // the next delivery; on the loop only
    bool stopped = false;                      // on the loop only
};

// A null backend is replaced here because the other methods use m_accelerometer without checking
// it.
MotionManager::MotionManager(std::unique_ptr<Accelerometer> accelerometer,
                             std::shared_ptr<foundation::RunLoop> loop)
    : m_accelerometer(accelerometer ? std::move(accelerometer) : std::make_unique<NoAccelerometer>()),
      m_givenLoop(std::move(loop)) {}

// The Run holds a plain pointer to the backend, so the run has to be over before the members are
// destroyed.
MotionManager::~MotionManager() {
    stopAccelerometerUpdates();
}

std::unique_ptr<MotionManager> MotionManager::fromEnvironment() {
    auto accelerometer = accelerometerFromEnvironment();
    if (!accelerometer) {
        foundation::logf("motion: {}; running without an accelerometer", accelerometer.error().message());
        return std::make_unique<MotionManager>(std::make_unique<NoAccelerometer>());
    }
    return std::make_unique<MotionManager>(std::move(*accelerometer));
}

bool MotionManager::isAccelerometerAvailable() const {
    std::lock_guard lock(m_mutex);
    return m_accelerometer->isAvailable();
}

std::string_view MotionManager::accelerometerName() const {
    std::lock_guard lock(m_mutex);
    return m_accelerometer->name();
}

void MotionManager::setAccelerometerUpdateInterval(double seconds) {
    std::lock_guard lock(m_mutex);
    // Zero, negative and NaN values leave the interval as it was. A run under way keeps the one it
    // was begun with, as m_interval is next read by a start.
    if (seconds > 0)
        m_interval = seconds;
}

double MotionManager::accelerometerUpdateInterval() const {
    std::lock_guard lock(m_mutex);
    return m_interval;
}

bool MotionManager::isAccelerometerActive() const {
    std::lock_guard lock(m_mutex);
    return m_run != nullptr;
}

void MotionManager::startAccelerometerUpdates(AccelerometerHandler handler) {
    stopAccelerometerUpdates();
    std::lock_guard lock(m_mutex);
    if (!m_accelerometer->isAvailable() || !handler)
        return;
    std::unique_ptr<foundation::Thread> thread;
    std::shared_ptr<foundation::RunLoop> loop = m_givenLoop;
    if (!loop) {
        thread = std::make_unique<foundation::Thread>("motion");
        loop = thread->loopShared();
    }
    // The shared clock is the one the loop runs on from its next turn (a loop follows it).
    if (auto begun = m_accelerometer->begin(foundation::Clock::shared().monotonic(), m_interval); !begun) {
        foundation::logf("motion: {}", begun.error().message());
        return;
    }
    auto run = std::make_shared<Run>();
    run->accelerometer = m_accelerometer.get();
    run->emit = std::move(handler);
    run->loop = loop;
    // The first delivery is posted, not called, so the handler runs on the loop and not under the
    // mutex held here.
    loop->post([weakRun = std::weak_ptr<Run>(run)] {
        if (auto held = weakRun.lock())
            deliver(*held);
    });
    m_run = std::move(run);
    m_thread = std::move(thread);
}

void MotionManager::stopAccelerometerUpdates() {
    std::unique_ptr<foundation::Thread> thread;
    std::shared_ptr<Run> run;
    {
        // The lock is dropped before waiting on the loop: a handler in progress may call a method
        // that takes m_mutex, and waiting with it held would deadlock.
        std::lock_guard lock(m_mutex);
        thread = std::move(m_thread);
        run = std::move(m_run);
    }
    if (!run)
        return;
    // Ending the run on its loop waits for a delivery in progress; afterwards the run is
    // ours alone. A loop that has ended runs nothing more either.
    run->loop->performAndWait([&run] {
        run->stopped = true;
        run->timer.cancel();
    });
    thread.reset();
    // Covers a loop that had already ended and so did not run the cancel above.
    run->timer.cancel();
    std::lock_guard lock(m_mutex);
    m_accelerometer->end();
}

void MotionManager::deliver(Run& run) {
    if (run.stopped)
        return;
    double now = run.loop->clock().monotonic();
    std::optional<double> next = run.accelerometer->deliverDue(now, run.emit);
    if (!next)
        return;
    // deliverDue() gives an absolute time and schedule() takes a delay: with now 12.0 and next
    // 12.5 the timer is set for 0.5 s. The weak pointer keeps the timer's closure from owning the
    // Run that holds the timer.
    run.timer = run.loop->schedule(*next - now, [weakRun = run.weak_from_this()] {
        if (auto held = weakRun.lock())
            deliver(*held);
    });
}

} // namespace sensors
