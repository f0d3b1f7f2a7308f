#include "platform/sensors/MotionManager.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/Thread.h"
#include "platform/sensors/NoAccelerometer.h"

namespace sensors {

// What one run of updates keeps on the motion thread.
struct MotionManager::Run : std::enable_shared_from_this<Run> {
    Accelerometer* accelerometer = nullptr;
    Accelerometer::Emit emit;
    foundation::Timer timer; // the next delivery; motion thread only
};

MotionManager::MotionManager(std::unique_ptr<Accelerometer> accelerometer)
    : m_accelerometer(accelerometer ? std::move(accelerometer) : std::make_unique<NoAccelerometer>()) {}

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
    if (seconds > 0)
        m_interval = seconds;
}

double MotionManager::accelerometerUpdateInterval() const {
    std::lock_guard lock(m_mutex);
    return m_interval;
}

bool MotionManager::isAccelerometerActive() const {
    std::lock_guard lock(m_mutex);
    return m_thread != nullptr;
}

void MotionManager::startAccelerometerUpdates(AccelerometerHandler handler) {
    stopAccelerometerUpdates();
    std::lock_guard lock(m_mutex);
    if (!m_accelerometer->isAvailable() || !handler)
        return;
    auto thread = std::make_unique<foundation::Thread>("motion");
    double start = thread->loop().clock().monotonic();
    if (auto begun = m_accelerometer->begin(start, m_interval); !begun) {
        foundation::logf("motion: {}", begun.error().message());
        return;
    }
    auto run = std::make_shared<Run>();
    run->accelerometer = m_accelerometer.get();
    run->emit = std::move(handler);
    std::weak_ptr<Run> weakRun = run;
    foundation::RunLoop& loop = thread->loop();
    loop.post([weakRun, &loop] {
        if (auto held = weakRun.lock())
            deliver(loop, *held);
    });
    m_run = std::move(run);
    m_thread = std::move(thread);
}

void MotionManager::stopAccelerometerUpdates() {
    std::unique_ptr<foundation::Thread> thread;
    std::shared_ptr<Run> run;
    {
        std::lock_guard lock(m_mutex);
        thread = std::move(m_thread);
        run = std::move(m_run);
    }
    if (!thread)
        return;
    // Ending the thread waits for a delivery in progress; afterwards the run is ours alone.
    thread.reset();
    run->timer.cancel();
    std::lock_guard lock(m_mutex);
    m_accelerometer->end();
}

void MotionManager::deliver(foundation::RunLoop& loop, Run& run) {
    double now = loop.clock().monotonic();
    std::optional<double> next = run.accelerometer->deliverDue(now, run.emit);
    if (!next)
        return;
    std::weak_ptr<Run> weakRun = run.weak_from_this();
    run.timer = loop.schedule(*next - now, [weakRun, &loop] {
        if (auto held = weakRun.lock())
            deliver(loop, *held);
    });
}

} // namespace sensors
