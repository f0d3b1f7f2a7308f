#pragma once

#include "core/settings/SettingsData.h"
#include "engine/AERecord.h"
#include "engine/EngineSound.h"
#include "engine/EventRecorderObjective.h"
#include "platform/device/IdleTimer.h"
#include "platform/device/LocalNotifications.h"
#include "platform/media/Microphone.h"
#include "platform/sensors/Accelerometer.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/SimulatedTime.h"
#include "tests/support/TemporaryHome.h"

#include <array>
#include <atomic>
#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace engine_testing {

// Local "YYYY-MM-DD HH:MM:SS" text in the local zone and back (absolute time).
double localTime(const std::string& text);
std::string localText(double absoluteTime);

// Acceleration in g as a function of the seconds since the start of the updates, sampled 100
// times a second for `seconds`.
class GeneratedAccelerometer : public sensors::Accelerometer {
public:
    using Motion = std::function<std::array<double, 3>(double secondsFromStart)>;
    GeneratedAccelerometer(Motion motion, double seconds)
        : m_motion(std::move(motion)), m_count(std::int64_t(seconds * 100)) {}

    std::string_view name() const override { return "generated"; }
    bool isAvailable() const override { return true; }
    foundation::Result<void> begin(double start, double) override;
    std::optional<double> deliverDue(double now, const Emit& emit) override;
    void end() override {}

private:
    Motion m_motion;
    std::int64_t m_count;
    std::int64_t m_index = 0;
    double m_start = 0;
};

// A device lying still, moved hard for `length` seconds from each of `starts`.
GeneratedAccelerometer::Motion stillWithMovementsAt(std::vector<double> starts, double length = 20);

// A microphone that runs and hears nothing (no block ever arrives); counts its starts.
class SilentMicrophone : public media::Microphone {
public:
    std::string_view name() const override { return "silent"; }
    foundation::Result<void> start() override;
    bool stop() override;
    bool isRunning() const override { return m_running; }
    int starts() const { return m_starts; }

private:
    std::atomic<bool> m_running{false};
    std::atomic<int> m_starts{0};
};

// The sound manager's side as the engine drives it, recorded with the time of each call.
class RecordingSound : public orvelle::EngineSound {
public:
    struct Call {
        double time;
        std::string what; // "play <id>", "slideDown", "stop", "recordCategory"
        bool operator==(const Call&) const = default;
    };
    bool isSilentSound(const std::string& soundId) override { return soundId == "silence"; }
    void playRising(const std::string& soundId) override { record("play " + soundId); }
    void slideToMinVolume() override { record("slideDown"); }
    void stop() override { record("stop"); }
    void setRecordCategory() override { record("recordCategory"); }
    std::vector<Call> calls() const;

private:
    void record(std::string what);
    mutable std::mutex m_mutex;
    std::vector<Call> m_calls;
};

// One night on the simulated clock: a fresh home, the system's default settings with
// changes, a generated accelerometer, a microphone, and the engine with every service it
// drives recorded. The test's thread is the main thread and runs the main loop.
class Night {
public:
    struct Setup {
        std::string start = "2024-05-06 07:00:00"; // local time
        foundation::Dictionary settings;           // over the defaults
        GeneratedAccelerometer::Motion motion;     // none: lying still
        double motionSeconds = 4 * 3600;
        std::unique_ptr<media::Microphone> microphone; // none: a SilentMicrophone
    };

    explicit Night(Setup setup);
    ~Night();

    void startRecord();
    // Runs the main loop until the local time (or for the seconds) given.
    void runUntil(const std::string& local);
    void runFor(double seconds);
    // Stops the night and runs the main loop until its alarm thread has ended.
    void stopRecord();
    void doSnooze() { m_engine->doSnooze(); }
    // Destroys the engine as the program's end does: no stop first, and the main loop and the
    // simulated clock no longer moving.
    void endEngine() { m_engine.reset(); }

    orvelle::EventRecorderObjective& engine() { return *m_engine; }
    testing_support::SimulatedTime& time() { return m_time; }
    RecordingSound& sound() { return m_sound; }
    device::LocalNotifications& notifications() { return m_notifications; }
    device::IdleTimer& idleTimer() { return m_idleTimer; }
    SilentMicrophone* silentMicrophone() { return m_silentMicrophone; }
    orvelle::AERecord& recorder() { return *m_recorder; }
    int vibrations() const { return m_vibrations; }
    // Local times of the "DoAlarm" notifications, whole seconds.
    std::vector<std::string> rings() const;

    // The night folders under Documents/stat.
    std::vector<std::filesystem::path> nightFolders() const;
    // Records in the folder's "eventlog.dat" (-1 without a log), and its column mask.
    static std::int64_t recordCount(const std::filesystem::path& folder);
    static std::int32_t logMask(const std::filesystem::path& folder);

private:
    testing_support::TemporaryHome m_home;
    testing_support::ScopedEnvironment m_environment;
    testing_support::SimulatedTime m_time;
    orvelle::SettingsData m_settings;
    RecordingSound m_sound;
    device::LocalNotifications m_notifications;
    device::IdleTimer m_idleTimer;
    SilentMicrophone* m_silentMicrophone = nullptr;
    std::unique_ptr<orvelle::AERecord> m_recorder;
    std::atomic<int> m_vibrations{0};
    std::unique_ptr<orvelle::EventRecorderObjective> m_engine;
    foundation::Observation m_ringObservation;
    mutable std::mutex m_mutex;
    std::vector<double> m_rings;
};

} // namespace engine_testing
