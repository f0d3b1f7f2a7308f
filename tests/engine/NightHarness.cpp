/*
 * Runs the whole engine through a simulated night with generated motion, a silent microphone and
 * recorded side effects. The constructor sets the clock, merges the settings and hands the engine
 * its services, several of them as plain pointers to members of Night, which must therefore
 * outlive it. Tests then move time by running the main loop, which lets the accelerometer deliver
 * the samples that have come due. Results come back as lists of sound calls and rings, or from the
 * event log on disk.
 */
#include "tests/engine/NightHarness.h"

#include "tests/engine/NightFiles.h"

#include "core/settings/DefaultSettings.h"
#include "engine/EREvents.h"
#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Sandbox.h"
#include "platform/sensors/MotionManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace engine_testing {
namespace {

foundation::DateFormatter& formatter() {
    static foundation::DateFormatter made("yyyy-MM-dd HH:mm:ss", "en_US_POSIX");
    // Set at every call, not just when the static is built, so a test that changes the local zone
    // gets texts in the new one.
    made.setTimeZone(foundation::TimeZone::local());
    return made;
}

} // namespace

double localTime(const std::string& text) {
    auto date = formatter().parse(text);
    // Text that does not parse marks the test as failed but does not stop it; the caller goes on
    // with 0.
    EXPECT_TRUE(date) << text;
    return date ? date->absoluteTime : 0;
}

std::string localText(double absoluteTime) {
    // Drops the fraction, so a ring at 07:00:00.9 still reads as 07:00:00.
    return formatter().format(foundation::Date{std::floor(absoluteTime)});
}

// Starting again replays the motion from its first second. The second argument is ignored: the
// rate stays at 100 samples a second.
foundation::Result<void> GeneratedAccelerometer::begin(double start, double) {
    m_start = start;
    m_index = 0;
    return {};
}

// Emits every sample due by now and returns the time of the next, or nothing once all are out.
// With a start of 1000 and now at 1000.025, samples 0, 1 and 2 go out and 1000.03 comes back.
// Times come from the index, not from adding up steps, so no rounding error builds up.
std::optional<double> GeneratedAccelerometer::deliverDue(double now, const Emit& emit) {
    while (m_index < m_count && m_start + double(m_index) / 100 <= now) {
        double t = double(m_index) / 100;
        auto [x, y, z] = m_motion(t);
        // The sample lives on the stack, so the pointer passed to emit is good just for the length
        // of the call.
        sensors::AccelerometerData data{m_start + t, x, y, z};
        emit(&data);
        ++m_index;
    }
    if (m_index >= m_count)
        return std::nullopt;
    return m_start + double(m_index) / 100;
}

GeneratedAccelerometer::Motion stillWithMovementsAt(std::vector<double> starts, double length) {
    return [starts = std::move(starts), length](double t) -> std::array<double, 3> {
        for (double start : starts)
            if (t >= start && t < start + length)
                return {0.6 * std::sin(t * 9.0), 0.4 * std::cos(t * 7.0), -1.0};
        return {0.0, 0.0, -1.0};
    };
}

// The exchange tells a real start from a repeated one, so starting while already running does not
// raise the count.
foundation::Result<void> SilentMicrophone::start() {
    if (!m_running.exchange(true))
        ++m_starts;
    return {};
}

bool SilentMicrophone::stop() {
    return m_running.exchange(false);
}

std::vector<RecordingSound::Call> RecordingSound::calls() const {
    std::lock_guard lock(m_mutex);
    return m_calls;
}

// The time is read under the lock, so the order of the list and the order of the times agree.
void RecordingSound::record(std::string what) {
    std::lock_guard lock(m_mutex);
    m_calls.push_back({foundation::Clock::shared().now(), std::move(what)});
}

Night::Night(Setup setup)
    : m_time(localTime(setup.start)), m_notifications(foundation::RunLoop::mainShared(), nullptr) {
    // No test reaches the machine's own buses.
    m_environment.set("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=" + (m_home.path() / "no-bus").string());
    foundation::Dictionary values;
    // Defaults go in first, so the test's own settings override them key by key.
    orvelle::DefaultSettings::initDefaultData(values, {0, 1, 2, 3});
    for (const auto& [key, value] : setup.settings)
        values.set(key, value);
    m_settings.replace(std::move(values));

    if (!setup.microphone) {
        auto silent = std::make_unique<SilentMicrophone>();
        // The plain pointer is kept before ownership moves on to the recorder; it stays null when
        // the test brings its own microphone.
        m_silentMicrophone = silent.get();
        setup.microphone = std::move(silent);
    }
    m_recorder = std::make_unique<orvelle::AERecord>(std::move(setup.microphone));
    if (!setup.motion)
        setup.motion = stillWithMovementsAt({});

    orvelle::EngineServices services;
    services.settings = &m_settings;
    services.motion = std::make_unique<sensors::MotionManager>(
        std::make_unique<GeneratedAccelerometer>(setup.motion, setup.motionSeconds));
    services.recorder = m_recorder.get();
    services.sound = &m_sound;
    services.notifications = &m_notifications;
    services.idleTimer = &m_idleTimer;
    services.localizedString = [](std::string_view key) {
        return key == "_Loc_ALARM" ? "Alarm" : std::string(key);
    };
    services.vibrate = [this] { ++m_vibrations; };
    m_engine = std::make_unique<orvelle::EventRecorderObjective>(std::move(services));
    m_ringObservation = foundation::NotificationCenter::defaultCenter().addObserver(
        "DoAlarm", nullptr, [this](const foundation::Notification&) {
            std::lock_guard lock(m_mutex);
            m_rings.push_back(foundation::Clock::shared().now());
        });
}

Night::~Night() {
    // The observer writes to m_rings under m_mutex, and both are declared after the observation
    // and so destroyed before it. Removing it here keeps a late ring from reaching them.
    m_ringObservation.remove();
    if (m_engine && m_engine->alarmThreadRunning())
        stopRecord();
    // The engine holds a plain pointer to the recorder, so it has to go first. It may already be
    // null after endEngine.
    m_engine.reset();
    m_recorder.reset();
}

void Night::startRecord() {
    m_engine->startRecord();
}

void Night::runUntil(const std::string& local) {
    // A time already past gives a negative span, which runFor ignores. From 07:00:00, a target of
    // 07:10:00 runs 600 seconds.
    runFor(localTime(local) - m_time.clock().now());
}

void Night::runFor(double seconds) {
    if (seconds > 0)
        foundation::RunLoop::main().runFor(seconds);
}

void Night::stopRecord() {
    m_engine->stopRecord();
    // Waits by running the main loop instead of blocking, so work queued on it still gets done
    // while the thread ends.
    EXPECT_TRUE(foundation::RunLoop::main().runUntil([this] { return !m_engine->alarmThreadRunning(); }, 10));
}

std::vector<std::string> Night::rings() const {
    std::lock_guard lock(m_mutex);
    std::vector<std::string> texts;
    for (double ring : m_rings)
        texts.push_back(localText(ring));
    return texts;
}

std::vector<std::filesystem::path> Night::nightFolders() const {
    std::vector<std::filesystem::path> folders;
    // With an error code, a missing folder gives an empty list instead of an exception.
    std::error_code error;
    for (std::filesystem::directory_iterator entry(foundation::Sandbox::documentsPath() / "stat", error), end;
         !error && entry != end; entry.increment(error))
        folders.push_back(entry->path());
    std::sort(folders.begin(), folders.end());
    return folders;
}

std::int32_t Night::logMask(const std::filesystem::path& folder) {
    std::vector<std::uint8_t> bytes = readFile(folder / "eventlog.dat");
    if (bytes.size() < 12)
        return -1;
    // The mask is the little-endian integer at bytes 8 to 11, the last field of the 12-byte
    // header. The top byte is widened as unsigned so that its shift cannot overflow an int.
    return std::int32_t(bytes[8] | bytes[9] << 8 | bytes[10] << 16 | std::uint32_t(bytes[11]) << 24);
}

std::int64_t Night::recordCount(const std::filesystem::path& folder) {
    std::error_code error;
    auto size = std::filesystem::file_size(folder / "eventlog.dat", error);
    std::int32_t mask = logMask(folder);
    if (error || mask < 0)
        return -1;
    // The log has no record count, so it is worked out from the size: 8 bytes per column in the
    // mask, 24 for acceleration. Mask 0x0E has three columns and 24-byte records, so 252 bytes
    // hold (252 - 12) / 24 = 10. An incomplete last record is not counted.
    std::int64_t recordSize = 0;
    for (std::int32_t bit = 1; bit <= 32; bit <<= 1)
        if (mask & bit)
            recordSize += bit == orvelle::ER_EVENT_ACCELERATION ? 24 : 8;
    return recordSize ? std::int64_t(size - 12) / recordSize : 0;
}

} // namespace engine_testing
