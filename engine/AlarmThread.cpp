// The engine's alarm thread: EventRecorderObjective's once-a-second work through the night.

#include "core/settings/SettingsData.h"
#include "engine/AERecord.h"
#include "engine/AlarmMoment.h"
#include "engine/AlarmRun.h"
#include "engine/EngineSound.h"
#include "engine/EventRecorderObjective.h"
#include "engine/ProcessingFunctions.h"
#include "platform/device/LocalNotifications.h"
#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <fmt/format.h>
#include <thread>

namespace orvelle {
namespace {

constexpr double FirstTickDelay = 0.1; // seconds from the start to the first tick
constexpr double TickInterval = 1.0;   // seconds between ticks
constexpr double SnoozeSeconds = 540;  // a snooze rings again this much later
constexpr double SmartWindow = 1800;   // seconds before the alarm moment in which motion wakes
constexpr double VibrationAfter = 180; // seconds of ringing before the device also vibrates
constexpr std::int32_t LullFadeSeconds = 30;
constexpr std::int32_t NoMotionOnset = 5; // more than this many still seconds: asleep

std::int64_t wholeSeconds(double time) {
    return std::int64_t(std::floor(time));
}

foundation::Clock& clock() {
    return foundation::Clock::shared();
}

} // namespace

void EventRecorderObjective::startAlarmThread(const NightMode& mode) {
    reapAlarmThreads(false);
    auto run = std::make_shared<AlarmRun>();
    run->mode = mode;
    {
        std::lock_guard lock(m_recorderMutex);
        // A night started over one that was never stopped: its thread ends at its next tick.
        if (m_currentRun)
            m_currentRun->stop.store(true);
        m_currentRun = run;
    }
    m_runs.push_back(run);
    // The engine joins every alarm thread before it goes (reapAlarmThreads), so the thread
    // may use it throughout.
    run->thread = std::make_unique<foundation::Thread>("alarm", [this, run](foundation::RunLoop& loop) {
        testThreadSelector(run, loop);
        run->finished.store(true);
    });
}

bool EventRecorderObjective::alarmThreadRunning() {
    reapAlarmThreads(false);
    return !m_runs.empty();
}

void EventRecorderObjective::performOnMain(const std::function<void()>& task) {
    {
        std::lock_guard lock(m_endingMutex);
        if (m_ending)
            return;
        ++m_mainCalls;
    }
    foundation::RunLoop::main().performAndWait(task);
    std::lock_guard lock(m_endingMutex);
    --m_mainCalls;
}

void EventRecorderObjective::endAlarmThreads() {
    {
        std::lock_guard lock(m_endingMutex);
        m_ending = true;
    }
    // Each thread's loop returns now rather than at its next tick: on a simulated clock that
    // nobody moves any more (the program quitting) the tick would never come.
    for (auto& run : m_runs)
        run->thread->loop().stop();
    // A call that reached the main thread's loop just before runs here; none starts since.
    for (;;) {
        {
            std::lock_guard lock(m_endingMutex);
            if (m_mainCalls == 0)
                break;
        }
        foundation::RunLoop::main().runPending();
        std::this_thread::yield();
    }
}

void EventRecorderObjective::reapAlarmThreads(bool all) {
    // A thread may wait for the main thread until its last tick; joining it is safe once it
    // has finished, and at the engine's end, after it was told to stop and no longer waits.
    for (auto each = m_runs.begin(); each != m_runs.end();) {
        if (all || (*each)->finished.load()) {
            (*each)->thread->join();
            each = m_runs.erase(each);
        } else {
            ++each;
        }
    }
}

void EventRecorderObjective::testThreadSelector(const std::shared_ptr<AlarmRun>& run,
                                                foundation::RunLoop& loop) {
    run->loop = &loop;
    m_alarmState.store(0);
    m_screenFadeTimer.store(15);
    SettingsData& settings = *m_services.settings;
    run->alarmMode = settings.integerForKey("AlarmMode");
    run->awakeMode = settings.integerForKey("CustomAwakeMode");
    run->phasesRecordingOn = settings.boolForKey("PhasesRecordingOn");
    // The wake rule and the onset rule come from this snapshot; the columns do not matter here.
    run->mode = NightMode::of(run->alarmMode, run->awakeMode, run->phasesRecordingOn, true);

    double now = clock().now();
    run->alarmTime = alarmMoment(now, settings.integerForKey("WakeUpTime"),
                                 foundation::Calendar(foundation::TimeZone::local()));
    m_alarmTime.store(run->alarmTime);
    performOnMain([this, &run] {
        // A night stopped (on the main thread) before its thread got here plays no lull.
        if (!run->stop.load())
            startAlarm(*run, run->alarmTime);
    });

    run->curTime = now;
    run->prvTime = run->nextTime = wholeSeconds(now);
    run->maxFutureGap = 7200;
    run->noMotionTime = 0;
    run->maxTimeToSleep = 1800;
    run->timeFromStart = 0;
    run->isSleep = false;
    runTimerWithInterval(run, FirstTickDelay);
    // The thread ends when a tick no longer re-arms the timer.
    loop.run();
}

void EventRecorderObjective::runTimerWithInterval(const std::shared_ptr<AlarmRun>& run, double seconds) {
    run->timer = run->loop->schedule(seconds, [this, weakRun = std::weak_ptr<AlarmRun>(run)] {
        if (auto held = weakRun.lock())
            targetMethod(held);
    });
}

void EventRecorderObjective::startAlarm(AlarmRun& run, double moment) {
    playMusic(run);
    postAlarmNotification(moment);
}

void EventRecorderObjective::playMusic(AlarmRun& run) {
    SettingsData& settings = *m_services.settings;
    run.musicTimer =
        std::int32_t(std::clamp<std::int64_t>(settings.integerForKey("MusicDuration"), -1440, 1440)) * 60;
    run.musicState = 0;
    if (run.musicTimer != 0) {
        std::string soundId = settings.stringForKey("SelectedMusicId");
        if (m_services.sound && m_services.sound->isSilentSound(soundId))
            startMicrophoneFor(run);
        else if (m_services.sound)
            m_services.sound->playRising(soundId);
    }
    foundation::NotificationCenter::defaultCenter().post("MusicStarted");
}

void EventRecorderObjective::stopMusic(AlarmRun& run) {
    foundation::NotificationCenter::defaultCenter().post("MusicStopped");
    run.musicState = 2;
    if (m_services.sound)
        m_services.sound->stop();
}

void EventRecorderObjective::postAlarmNotification(double moment) {
    SettingsData& settings = *m_services.settings;
    std::int64_t mode = settings.integerForKey("AlarmMode");
    if (mode == 2 || (mode == 3 && settings.integerForKey("CustomAwakeMode") == 0) ||
        !m_services.notifications)
        return;
    device::LocalNotification notification;
    notification.fireDate = moment;
    notification.timeZone = foundation::TimeZone::local().identifier();
    notification.alertBody =
        m_services.localizedString ? m_services.localizedString("_Loc_ALARM") : "_Loc_ALARM";
    m_services.notifications->scheduleLocalNotification(std::move(notification));
}

void EventRecorderObjective::doSnooze() {
    double now = clock().now();
    // The time before the state: the alarm thread reads the time only once it sees the state.
    m_snoozeStartTime.store(now);
    m_alarmState.store(2);
    postAlarmNotification(now + SnoozeSeconds);
}

void EventRecorderObjective::restartSilentMicrophone(const AlarmRun& run) {
    std::lock_guard lock(m_recorderMutex);
    if (run.stop.load() || m_currentRun.get() != &run || !m_services.recorder)
        return;
    m_services.recorder->stop();
    m_services.recorder->start();
}

void EventRecorderObjective::startMicrophoneFor(const AlarmRun& run) {
    std::lock_guard lock(m_recorderMutex);
    if (run.stop.load() || m_currentRun.get() != &run)
        return;
    startMicrophone();
}

void EventRecorderObjective::targetMethod(const std::shared_ptr<AlarmRun>& held) {
    AlarmRun& run = *held;
    run.timer.cancel();
    run.curTime = clock().now();
    run.nextTime = wholeSeconds(run.curTime);
    if (run.stop.load()) {
        stopThread(run);
        return;
    }

    // The audio watchdog: a microphone that delivered nothing during a second is restarted.
    if (m_alarmState.load() != 1 && (m_inMask.load() & MicrophoneSensor) && m_services.recorder &&
        m_services.recorder->isRunning() && !m_context.audioSeen.load())
        restartSilentMicrophone(run);
    m_context.audioSeen.store(false);

    // Other parts of the program may have let the device sleep again.
    {
        std::lock_guard lock(m_recorderMutex);
        if (!run.stop.load())
            applyIdleTimer(true);
    }

    // Seconds missed since the last tick are caught up, unless the clock went back or jumped
    // more than two hours ahead: then only the last second is processed.
    if (run.nextTime < run.prvTime || run.nextTime - run.prvTime > run.maxFutureGap)
        run.prvTime = run.nextTime - 1;
    for (; run.prvTime < run.nextTime; ++run.prvTime)
        processSecond(run);

    // The screen fades only on devices smaller than a tablet; this program runs as on a tablet.

    if (m_alarmState.load() == 1) {
        run.alarmActiveTime += 1;
        if (run.alarmActiveTime > VibrationAfter && m_services.vibrate)
            m_services.vibrate();
    } else {
        if (run.musicState == 0 && --run.musicTimer < 0) {
            run.musicState = 1;
            run.musicTimer = LullFadeSeconds;
            performOnMain([this] {
                if (m_services.sound)
                    m_services.sound->slideToMinVolume();
            });
        }
        if (run.musicState == 1 && --run.musicTimer < 0) {
            run.musicState = 2;
            performOnMain([this, &run] { stopMusic(run); });
            startMicrophoneFor(run);
        }

        using Rule = NightMode::WakeRule;
        std::int32_t state = m_alarmState.load();
        double cur = run.curTime;
        double alarm = run.alarmTime;
        bool fire = false;
        if (run.mode.wakeRule == Rule::Exact)
            fire = cur >= alarm;
        else if (run.mode.wakeRule == Rule::Smart)
            fire = (std::fabs(alarm - cur) < SmartWindow && sleepPhase() != 0) || cur >= alarm;
        if (state == 2)
            fire =
                run.mode.wakeRule != Rule::None && m_snoozeStartTime.load() + SnoozeSeconds < clock().now();
        if (fire) {
            run.musicState = 2;
            m_alarmState.store(1);
            run.alarmActiveTime = 0;
            foundation::RunLoop::main().post(
                [] { foundation::NotificationCenter::defaultCenter().post("DoAlarm"); });
        }
    }

    run.curTime = clock().now();
    run.nextTime = wholeSeconds(run.curTime);
    runTimerWithInterval(held, TickInterval);
}

void EventRecorderObjective::processSecond(AlarmRun& run) {
    {
        std::lock_guard lock(m_context.lock);
        if (m_context.dataFile && run.isSleep)
            m_context.dataFile->writeSample();
    }
    if (run.isSleep)
        return;
    bool onset =
        run.noMotionTime > NoMotionOnset || run.mode.immediateOnset || run.timeFromStart > run.maxTimeToSleep;
    std::int32_t phase = sleepPhase();
    run.noMotionTime = (phase == 0 || phase == 1) ? run.noMotionTime + 1 : 0;
    run.timeFromStart += 1;
    if (!onset)
        return;
    run.isSleep = true;
    if (m_inMask.load() != 0)
        makeNightFolder();
}

void EventRecorderObjective::makeNightFolder() {
    double now = clock().now();
    // Named after the moment of sleep onset in seconds since 1970, as "%f" prints it in the C
    // locale. The path stays as the file system's bytes (UTF-8), whatever the home's name.
    std::filesystem::path folder =
        foundation::Sandbox::documentsPath() / "stat" / fmt::format("{:f}", foundation::Clock::unixTime(now));
    // A folder that cannot be made is reported by the data file, once, when its log fails.
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    // Made and prepared here, on the alarm thread: the events and the microphone that fill it
    // then neither allocate nor touch the disk.
    auto made = std::make_unique<DataFile>(folder, now);
    made->prepareRecording();
    std::lock_guard lock(m_context.lock);
    m_context.dataFile = std::move(made);
    DataFile* dataFile = m_context.dataFile.get();
    m_context.recorder.configProcess(8, DataFile::_processSaveInfo, dataFile, m_outMask.load(), 1, 1, 1);
    m_context.recorder.configProcess(6, procSaveAudioData, dataFile, ER_EVENT_AUDIO, 22050, 22050, 5512);
}

void EventRecorderObjective::stopThread(AlarmRun& run) {
    performOnMain([this, &run] {
        // A night started since has its own lull: leave the sound alone then.
        bool stillCurrent;
        {
            std::lock_guard lock(m_recorderMutex);
            stillCurrent = m_currentRun.get() == &run;
        }
        if (stillCurrent && m_services.sound)
            m_services.sound->stop();
    });
    run.timer.cancel();
}

} // namespace orvelle
