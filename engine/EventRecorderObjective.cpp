/*
 * Starts and stops the sensors for a night or a calibration. startRecord binds the slots, drops
 * the previous data file, stores the masks, starts the accelerometer and then the alarm thread;
 * the microphone comes later, through startRecordDisturbFactors. stopRecord ends the run and the
 * microphone first, then the accelerometer, then the data file. m_context.lock guards the
 * pipeline, m_recorderMutex the microphone and the current run, and the functions here take the
 * two one after the other, not nested.
 */
#include "engine/EventRecorderObjective.h"

#include "core/settings/SettingsData.h"
#include "engine/AERecord.h"
#include "engine/AlarmRun.h"
#include "engine/EngineSound.h"
#include "engine/ProcessingFunctions.h"
#include "platform/device/IdleTimer.h"
#include "platform/sensors/MotionManager.h"

#include <algorithm>

namespace orvelle {
EventRecorderObjective::EventRecorderObjective(EngineServices services) : m_services(std::move(services)) {
    // Guarantees a motion manager, which later code dereferences without a check; recorder, sound
    // and idle timer may stay null and are tested before use.
    if (!m_services.motion)
        m_services.motion = std::make_unique<sensors::MotionManager>(nullptr);
    if (m_services.recorder)
        m_services.recorder->setCallback(audioDataFromRecorder, &m_context.recorder);
    {
        std::lock_guard lock(m_context.lock);
        m_context.recorder.configProcess(7, processSystemCallback, nullptr, 0, 0, 0, 0);
    }
    // No part of the system posts these; they stand for a screen that dims itself.
    auto& center = foundation::NotificationCenter::defaultCenter();
    m_screenFadedObservation = center.addObserver(
        "ScreenFaded", nullptr, [this](const foundation::Notification&) { m_screenFadeTimer = -1; });
    m_screenUnfadedObservation = center.addObserver(
        "ScreenUnfaded", nullptr, [this](const foundation::Notification&) { m_screenFadeTimer = 15; });
}

EventRecorderObjective::~EventRecorderObjective() {
    // The observers capture this, so they go before anything else is torn down.
    m_screenFadedObservation.remove();
    m_screenUnfadedObservation.remove();
    // Members are destroyed in reverse order, m_context before m_services, so the sensors must be
    // stopped here, while the pipeline their callbacks write to still exists.
    m_services.motion->stopAccelerometerUpdates();
    {
        std::lock_guard lock(m_recorderMutex);
        for (auto& run : m_runs)
            run->stop.store(true);
        if (m_services.recorder)
            m_services.recorder->stop();
    }
    // An alarm thread may be waiting for a task on the main thread; it has to be released before
    // the join, or each side would wait for the other.
    endAlarmThreads();
    reapAlarmThreads(true);
}

void EventRecorderObjective::configureSensorSlots(bool calibrating) {
    std::lock_guard lock(m_context.lock);
    configureProcessingSlots(m_context.recorder, calibrating);
}

void EventRecorderObjective::startRecord() {
    SettingsData& settings = *m_services.settings;
    NightMode mode =
        NightMode::of(settings.integerForKey("AlarmMode"), settings.integerForKey("CustomAwakeMode"),
                      settings.boolForKey("PhasesRecordingOn"), settings.boolForKey("NoisesRecordingOn"));
    configureSensorSlots(false);
    m_alarmState = 0;
    {
        std::lock_guard lock(m_context.lock);
        // The night's slots point into the data file: never leave them bound to a freed one.
        m_context.recorder.configProcess(8, nullptr, nullptr, 0, 0, 0, 0);
        m_context.recorder.configProcess(6, nullptr, nullptr, 0, 0, 0, 0);
        m_context.dataFile.reset();
    }
    // Stored before the alarm thread starts, since startMicrophone reads m_inMask to decide
    // whether the night has a microphone.
    m_inMask = mode.inMask;
    m_outMask = mode.outMask;
    startEvents(mode.inMask, 0);
    startAlarmThread(mode);
}

// Acts on the accelerometer bit alone; the microphone is started apart, by
// startRecordDisturbFactors.
void EventRecorderObjective::startEvents(std::int32_t sensors, std::int32_t notifyMask) {
    {
        std::lock_guard lock(m_context.lock);
        initProcFunctions(m_context);
        m_context.recorder.changeProcessEventMask(7, notifyMask);
    }
    applyIdleTimer(true);
    if (sensors & AccelerometerSensor) {
        SettingsData& settings = *m_services.settings;
        // Clamped in 64 bits before narrowing, so a huge setting can't wrap: 0 becomes 1 and
        // 5000000 becomes 1048576.
        auto averagingLength = std::int32_t(std::clamp<std::int64_t>(
            settings.integerForKey("AccelerometerAvgLenght"), 1, std::int64_t(1) << 20));
        {
            std::lock_guard lock(m_context.lock);
            // Must precede the first sample, because processData requires allocated rings.
            resetAccelerometer(m_context, averagingLength,
                               settings.doubleForKey("AccelerometerNoMotionTheshold"));
        }
        sensors::MotionManager& motion = *m_services.motion;
        motion.setAccelerometerUpdateInterval(0.01);
        motion.startAccelerometerUpdates([this](const sensors::AccelerometerData* data) {
            // The motion thread: only the engine's lock, no allocation.
            std::lock_guard lock(m_context.lock);
            // A missing reading enters as a zero sample, so the windows, which are counted in
            // samples, keep advancing.
            if (data)
                processData(m_context, data->x, data->y, data->z);
            else
                processData(m_context, 0, 0, 0);
        });
    }
}

void EventRecorderObjective::startRecordDisturbFactors() {
    std::lock_guard lock(m_recorderMutex);
    // Only while a night runs: a lull that ends or a watchdog that fires as the night is
    // being stopped must not leave the microphone on after it.
    if (m_currentRun && !m_currentRun->stop.load())
        startMicrophone();
}

void EventRecorderObjective::startMicrophone() {
    if ((m_inMask.load() & MicrophoneSensor) && m_services.recorder && !m_services.recorder->isRunning()) {
        // Counts as heard from the start, so a microphone just switched on isn't taken for a
        // silent one before its first block.
        m_context.audioSeen.store(true);
        if (m_services.sound)
            m_services.sound->setRecordCategory();
        m_services.recorder->start();
    }
    // No alarm mode runs the camera, and the platform has no camera to run.
}

void EventRecorderObjective::stopEvents() {
    {
        // The night's thread learns of the stop first, so that it neither restarts the
        // microphone nor keeps the device awake once this returns.
        std::lock_guard lock(m_recorderMutex);
        if (m_currentRun)
            m_currentRun->stop.store(true);
        if (m_services.recorder)
            m_services.recorder->stop();
    }
    applyIdleTimer(false);
    m_services.motion->stopAccelerometerUpdates();
    setSleepPhase(0);
}

void EventRecorderObjective::stopRecord() {
    stopEvents();
    // One lock spans the closing and the unbinding, so an audio block that was waiting for it
    // finds slots 6 and 8 off, not a closed file. The DataFile object itself stays for getStats.
    std::lock_guard lock(m_context.lock);
    if (m_context.dataFile)
        m_context.dataFile->closeAll();
    m_context.recorder.configProcess(8, nullptr, nullptr, 0, 0, 0, 0);
    m_context.recorder.configProcess(6, nullptr, nullptr, 0, 0, 0, 0);
    m_context.recorder.reset();
}

void EventRecorderObjective::startCalibrate(std::int32_t sensors, std::int32_t notifyMask) {
    configureSensorSlots(true);
    startEvents(sensors, notifyMask);
}

void EventRecorderObjective::stopCalibrate() {
    stopEvents();
}

const SleepStats* EventRecorderObjective::getStats() {
    std::lock_guard lock(m_context.lock);
    return m_context.dataFile ? &m_context.dataFile->getStats() : nullptr;
}

void EventRecorderObjective::applyIdleTimer(bool disabled) {
    if (m_services.idleTimer)
        m_services.idleTimer->setIdleTimerDisabled(disabled);
}

} // namespace orvelle
