#pragma once

#include "platform/sensors/Accelerometer.h"

#include <functional>
#include <memory>
#include <mutex>
#include <string_view>

namespace foundation {
class RunLoop;
class Thread;
} // namespace foundation

namespace sensors {

// The motion service: runs one accelerometer backend and hands its updates to a handler on
// a thread of its own (or on a run loop it is given), paced by the Clock. Start and stop may
// be called from any thread.
class MotionManager {
public:
    // Called on the motion thread for every update; data is nullptr for an update without a
    // reading. The handler may take locks, but the thread that stops updates must not hold
    // them (stopping waits for an update in progress).
    using AccelerometerHandler = std::function<void(const AccelerometerData* data)>;

    // Delivers on `loop` when one is given (a tool that replays several sensors on one
    // thread), else on a "motion" thread made for each run of updates.
    explicit MotionManager(std::unique_ptr<Accelerometer> accelerometer,
                           std::shared_ptr<foundation::RunLoop> loop = nullptr);
    ~MotionManager();
    MotionManager(const MotionManager&) = delete;
    MotionManager& operator=(const MotionManager&) = delete;

    // The manager on the backend the environment names (see accelerometerFromEnvironment); a
    // backend that cannot be made is logged and replaced by "none".
    static std::unique_ptr<MotionManager> fromEnvironment();

    bool isAccelerometerAvailable() const;
    std::string_view accelerometerName() const;
    // Seconds between two readings of a device (default 0.01: 100 Hz).
    void setAccelerometerUpdateInterval(double seconds);
    double accelerometerUpdateInterval() const;

    // Starts delivering updates to handler; restarts when already running. Without an
    // available accelerometer nothing starts and nothing is delivered.
    void startAccelerometerUpdates(AccelerometerHandler handler);
    // Stops delivering; returns once no update is being delivered.
    void stopAccelerometerUpdates();
    bool isAccelerometerActive() const;

private:
    struct Run;
    // Delivers what is due and arms a one-shot timer for the next update. Motion thread only.
    static void deliver(Run& run);

    mutable std::mutex m_mutex;
    std::unique_ptr<Accelerometer> m_accelerometer; // used by the motion thread while a run is on
    double m_interval = 0.01;
    std::shared_ptr<foundation::RunLoop> m_givenLoop;
    std::shared_ptr<Run> m_run;                   // the run of updates, while active
    std::unique_ptr<foundation::Thread> m_thread; // the run's own thread, when no loop was given
};

} // namespace sensors
