#pragma once

#include "engine/EngineContext.h"
#include "engine/EngineServices.h"
#include "engine/NightMode.h"
#include "platform/foundation/NotificationCenter.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace foundation {
class RunLoop;
}

namespace orvelle {

// The sleep engine as the rest of the system sees it. It owns the event pipeline and the
// night's data file, runs the accelerometer and the microphone as the alarm mode asks, and
// through the night runs an alarm thread that once a second plays and fades the lull,
// starts the microphone, detects sleep onset, writes the night's record, watches the
// microphone and decides when to wake the sleeper ("DoAlarm" on the main thread).
//
// Operations are called on the main thread unless they say otherwise. The engine's one lock
// (context().lock) serialises every use of the pipeline and the data file; nothing waits for
// the main thread while holding it.
class EventRecorderObjective {
public:
    static constexpr std::int32_t AccelerometerSensor = 0x20;
    static constexpr std::int32_t MicrophoneSensor = 0x40;
    static constexpr std::int32_t CameraSensor = 0x80;

    // Runs on services (the program's own: standardEngineServices() of app/engine). Binds
    // the microphone to the pipeline, sets up the notify slot and observes "ScreenFaded" and
    // "ScreenUnfaded".
    explicit EventRecorderObjective(EngineServices services);
    // Call after stopRecord once the alarm thread has ended (alarmThreadRunning()); an alarm
    // thread still running is told to stop and waited for.
    ~EventRecorderObjective();
    EventRecorderObjective(const EventRecorderObjective&) = delete;
    EventRecorderObjective& operator=(const EventRecorderObjective&) = delete;

    // Starts a night: slots, masks for the alarm mode, sensors, and the alarm thread.
    void startRecord();
    // Ends it: sensors off, the data file closed (kept for getStats), the night's slots off.
    void stopRecord();
    // Runs the sensors alone with the calibrating windows, posting "EventRecorder" for the
    // event bits of notifyMask on the motion thread.
    void startCalibrate(std::int32_t sensors, std::int32_t notifyMask);
    void stopCalibrate();
    void startEvents(std::int32_t sensors, std::int32_t notifyMask);
    void stopEvents();
    // Starts the microphone while a night runs (alarm thread after the lull, or the main
    // thread for a silent lull). Any thread.
    void startRecordDisturbFactors();
    // The current night's statistics (fitted and stored on first request), valid until the
    // next startRecord; nullptr when no data file was made.
    const SleepStats* getStats();
    // The user snoozed: ring again 540 seconds from now.
    void doSnooze();

    // 0 no motion in the last six seconds, 1 small motion, 2 large. Any thread.
    std::int32_t sleepPhase() const { return m_context.sleepPhase.load(); }
    void setSleepPhase(std::int32_t phase) { m_context.sleepPhase.store(phase); }
    // 0 waiting, 1 ringing, 2 snoozed. Any thread.
    std::int32_t alarmState() const { return m_alarmState.load(); }
    std::int32_t inMask() const { return m_inMask.load(); }
    std::int32_t outMask() const { return m_outMask.load(); }
    // Whether an alarm thread has not ended yet (it ends at the tick after a stop).
    bool alarmThreadRunning();
    // The alarm moment of the current night (absolute time), 0 before the first.
    double alarmTime() const { return m_alarmTime.load(); }

    EngineContext& context() { return m_context; }
    sensors::MotionManager& motionManager() { return *m_services.motion; }

private:
    struct AlarmRun;

    void configureSensorSlots(bool calibrating);
    void applyIdleTimer(bool disabled);

    // The alarm thread (its own file).
    void startAlarmThread(const NightMode& mode);
    void testThreadSelector(const std::shared_ptr<AlarmRun>& run, foundation::RunLoop& loop);
    void runTimerWithInterval(const std::shared_ptr<AlarmRun>& run, double seconds);
    void targetMethod(const std::shared_ptr<AlarmRun>& run);
    void processSecond(AlarmRun& run);
    void makeNightFolder();
    void stopThread(AlarmRun& run);
    void startAlarm(AlarmRun& run, double moment);
    void playMusic(AlarmRun& run);
    void stopMusic(AlarmRun& run);
    void postAlarmNotification(double moment);
    void restartSilentMicrophone(const AlarmRun& run);
    // Starts the microphone for the night of run, while it runs. Any thread.
    void startMicrophoneFor(const AlarmRun& run);
    // The microphone on, when the night's sensors include it. Caller holds m_recorderMutex.
    void startMicrophone();
    void reapAlarmThreads(bool all);
    // Runs task on the main thread for an alarm thread and waits for it; nothing once the
    // engine is ending, when the main thread waits for the alarm threads instead. Never called
    // with the engine's lock held.
    void performOnMain(const std::function<void()>& task);
    // At the engine's end: no alarm thread waits for the main thread or its next tick any more.
    void endAlarmThreads();

    EngineServices m_services;
    EngineContext m_context;
    std::atomic<std::int32_t> m_inMask{0};
    std::atomic<std::int32_t> m_outMask{0};
    std::atomic<std::int32_t> m_alarmState{0};
    std::atomic<double> m_snoozeStartTime{0};
    std::atomic<std::int32_t> m_screenFadeTimer{15};
    std::atomic<double> m_alarmTime{0};

    // Starting and stopping the microphone, and whether a night allows it, one at a time.
    std::mutex m_recorderMutex;
    std::shared_ptr<AlarmRun> m_currentRun;        // the night's alarm thread; guarded by m_recorderMutex
    std::vector<std::shared_ptr<AlarmRun>> m_runs; // threads not yet joined; main thread only

    // Whether the engine is ending, and how many alarm-thread calls wait for the main thread.
    std::mutex m_endingMutex;
    bool m_ending = false;
    std::int32_t m_mainCalls = 0;

    foundation::Observation m_screenFadedObservation;
    foundation::Observation m_screenUnfadedObservation;
};

} // namespace orvelle
