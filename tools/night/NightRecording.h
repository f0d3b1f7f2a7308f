#pragma once

#include "engine/SleepStats.h"
#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace foundation {
class RunLoop;
}
namespace media {
class Microphone;
}
namespace sensors {
class Accelerometer;
}

namespace orvelle {

// One night recorded by the real engine on a simulated clock, as the main screen would run
// it: the settings store of a program home (its archive, else the system's defaults as on a
// first launch), the sound manager's list upkeep, then the changed settings, then
// startRecord; snooze and stop pressed at given moments; the settings saved at the end.
struct NightRecordingOptions {
    std::filesystem::path home; // empty: the environment's program home
    double start = 0;           // absolute time
    std::vector<std::pair<std::string, foundation::Value>> settings;
    std::unique_ptr<sensors::Accelerometer> accelerometer;
    double motionEnd = 0; // seconds from the start: the time of the last motion sample
    // Makes the microphone on the loop its blocks are to be delivered on; none: a
    // microphone that hears nothing.
    std::function<std::unique_ptr<media::Microphone>(std::shared_ptr<foundation::RunLoop>)> microphone;
    std::vector<double> snoozes; // seconds after the first, second, ... ring
    double stopAfterRing = 60;   // seconds after the first ring that is not snoozed
    std::optional<double> until; // absolute time
    // Told the seconds recorded, once an hour of the night.
    std::function<void(double seconds)> progress;
};

struct NightRecordingResult {
    std::optional<std::filesystem::path> folder;
    std::optional<double> sleepOnset; // absolute time the folder is named after
    std::vector<double> rings;        // absolute times of the ringing ticks
    std::int64_t records = 0;         // in "eventlog.dat"
    std::vector<std::string> clips;   // file names, in the night's order
    std::optional<SleepStats> stats;
    std::optional<foundation::Error> saveError;
    std::optional<foundation::Error> storeError; // the night could not be stored (whole)
};

// Runs the night; fails only when it could not start (the settings store, the clock).
foundation::Result<NightRecordingResult> recordNight(NightRecordingOptions options);

// The result as the night tool prints it: "folder" (bytes that are not UTF-8 as U+FFFD),
// "sleepOnset", "rings" (local "YYYY-MM-DD HH:MM:SS" text), "records", "clips" and "stats".
foundation::Value nightRecordingValue(const NightRecordingResult& result);

} // namespace orvelle
