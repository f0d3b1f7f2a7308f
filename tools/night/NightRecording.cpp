#include "tools/night/NightRecording.h"

#include "app/engine/SoundManagerEngineSound.h"
#include "core/localization/Localization.h"
#include "core/settings/DataSource.h"
#include "core/settings/DefaultSettings.h"
#include "core/sound/SoundManager.h"
#include "core/utils/LocalDateText.h"
#include "engine/AERecord.h"
#include "engine/ClipName.h"
#include "engine/EventRecorderObjective.h"
#include "platform/device/LocalNotifications.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/foundation/SimulatedClock.h"
#include "platform/foundation/Thread.h"
#include "platform/foundation/Utf8.h"
#include "platform/media/GainOutputVolume.h"
#include "platform/media/Mixer.h"
#include "platform/media/NoMicrophone.h"
#include "platform/sensors/MotionManager.h"
#include "tools/night/NightCommand.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace orvelle {
namespace {

// A press that falls on a tick's moment (a ring plus whole seconds) acts after that tick:
// it is made this much later.
constexpr double PressDelay = 0.001; // seconds
constexpr double Hour = 3600;
// A night that nothing stops ends here.
constexpr double LongestNight = 7 * 24 * Hour;

// Puts the process-wide clock and program home back when the recording ends.
class Scene {
public:
    Scene(const std::filesystem::path& home, double start)
        : m_previousClock(foundation::Clock::sharedPtr()),
          m_clock(std::make_shared<foundation::SimulatedClock>(start)), m_homeGiven(!home.empty()) {
        if (m_homeGiven)
            foundation::Sandbox::setHome(home);
        foundation::Clock::setShared(m_clock);
    }
    ~Scene() {
        foundation::Clock::setShared(m_previousClock);
        if (m_homeGiven)
            foundation::Sandbox::setHome({});
    }
    Scene(const Scene&) = delete;
    Scene& operator=(const Scene&) = delete;

    foundation::SimulatedClock& clock() { return *m_clock; }

private:
    std::shared_ptr<foundation::Clock> m_previousClock;
    std::shared_ptr<foundation::SimulatedClock> m_clock;
    bool m_homeGiven;
};

} // namespace

foundation::Result<NightRecordingResult> recordNight(NightRecordingOptions options) {
    Scene scene(options.home, options.start);
    foundation::RunLoop& main = foundation::RunLoop::main();
    // The main loop follows the simulated clock from its first turn.
    main.runPending();

    // The settings store and the sound list, as the program's start-up makes them.
    DefaultSettings defaults;
    DataSource store(&defaults);
    SettingsData& settings = store.settingsData();
    SoundManager::Services soundServices;
    soundServices.settings = &settings;
    // Nothing is heard and the machine's volume is left alone: a mixer without a device, and
    // the program's own gain as the output volume.
    soundServices.mixer = std::make_shared<media::Mixer>(44100, 2);
    media::GainOutputVolume volume(soundServices.mixer);
    soundServices.outputVolume = &volume;
    SoundManager sounds(soundServices);
    for (auto& [key, value] : options.settings)
        settings.setObject(key, value);

    // Motion and microphone deliver on one thread of their own, each piece at its time.
    foundation::Thread sensorsThread("sensors");
    std::unique_ptr<media::Microphone> microphone =
        options.microphone ? options.microphone(sensorsThread.loopShared()) : nullptr;
    if (!microphone)
        microphone = std::make_unique<media::NoMicrophone>();
    AERecord recorder(std::move(microphone));
    device::LocalNotifications notifications(foundation::RunLoop::mainShared(), nullptr);
    SoundManagerEngineSound engineSound;

    EngineServices services;
    services.settings = &settings;
    services.motion = std::make_unique<sensors::MotionManager>(std::move(options.accelerometer),
                                                               sensorsThread.loopShared());
    services.recorder = &recorder;
    services.sound = &engineSound;
    services.notifications = &notifications;
    services.localizedString = [](std::string_view key) {
        return Localization::Instance().localizationForKey(key);
    };
    EventRecorderObjective engine(std::move(services));

    NightRecordingResult result;
    bool stopped = false;
    std::vector<foundation::Timer> presses;
    auto stop = [&] {
        if (stopped)
            return;
        stopped = true;
        // As the stop button: the night ends and the alarm's notifications go.
        engine.stopRecord();
        notifications.cancelAllLocalNotifications();
    };
    auto pressAt = [&](double absoluteTime, std::function<void()> press) {
        double delay = std::max(0.0, absoluteTime - scene.clock().now()) + PressDelay;
        presses.push_back(main.schedule(delay, std::move(press)));
    };
    bool stopScheduled = false;
    auto ringObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        "DoAlarm", nullptr, [&](const foundation::Notification&) {
            double now = scene.clock().now();
            std::size_t ring = result.rings.size();
            result.rings.push_back(now);
            if (ring < options.snoozes.size()) {
                pressAt(now + options.snoozes[ring], [&] {
                    if (!stopped)
                        engine.doSnooze();
                });
            } else if (!stopScheduled) {
                stopScheduled = true;
                pressAt(now + options.stopAfterRing, stop);
            }
        });
    if (options.until)
        pressAt(*options.until, stop);
    pressAt(options.start + options.motionEnd, [&] {
        if (result.rings.empty())
            stop();
    });
    foundation::Timer progress;
    if (options.progress)
        progress = main.schedule(
            Hour, [&] { options.progress(scene.clock().now() - options.start); }, Hour);

    engine.startRecord();
    main.runUntil([&] { return stopped; }, LongestNight);
    stop();
    main.runUntil([&] { return !engine.alarmThreadRunning(); }, 60);
    // What the night's threads handed the main thread runs while everything it uses lives.
    main.runPending();
    progress.cancel();
    presses.clear();
    ringObservation.remove();

    {
        std::lock_guard lock(engine.context().lock);
        if (const DataFile* night = engine.context().dataFile.get()) {
            // A folder that could not be made is no night's folder.
            std::error_code error;
            if (std::filesystem::is_directory(night->folderPath(), error))
                result.folder = night->folderPath();
            result.storeError = night->storeError();
            result.records = night->recordCount();
            double unixOnset = 0;
            std::string name = night->folderPath().filename().string();
            if (std::from_chars(name.data(), name.data() + name.size(), unixOnset).ec == std::errc())
                result.sleepOnset = foundation::Clock::absoluteTime(unixOnset);
        }
    }
    if (const SleepStats* stats = engine.getStats())
        result.stats = *stats;
    if (result.folder) {
        std::error_code error;
        for (std::filesystem::directory_iterator entry(*result.folder, error), end; !error && entry != end;
             entry.increment(error)) {
            std::string name = entry->path().filename().string();
            if (ClipName::isClip(name))
                result.clips.push_back(name);
        }
        std::sort(result.clips.begin(), result.clips.end(), [](const std::string& a, const std::string& b) {
            return ClipName::parse(a).first < ClipName::parse(b).first;
        });
    }
    // As the program does when it resigns.
    if (auto saved = store.saveData(); !saved)
        result.saveError = saved.error();
    return result;
}

foundation::Value nightRecordingValue(const NightRecordingResult& result) {
    foundation::Array rings;
    for (double ring : result.rings)
        rings.emplace_back(localDateText(ring));
    foundation::Array clips;
    for (const std::string& clip : result.clips)
        clips.emplace_back(clip);
    return foundation::Dictionary{
        {"folder", result.folder
                       ? foundation::Value(foundation::replacingInvalidUtf8(result.folder->string()))
                       : foundation::Value()},
        {"sleepOnset",
         result.sleepOnset ? foundation::Value(localDateText(*result.sleepOnset)) : foundation::Value()},
        {"rings", std::move(rings)},
        {"records", result.records},
        {"clips", std::move(clips)},
        {"stats", result.stats ? sleepStatsValue(*result.stats) : foundation::Value()},
    };
}

} // namespace orvelle
