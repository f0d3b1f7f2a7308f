#pragma once

#include "engine/SleepStats.h"
#include "platform/foundation/Value.h"

#include <ostream>
#include <span>
#include <string>

namespace orvelle {

// One command of orvelle-night: its name, its usage line and what runs it. A command gets
// the words after its name and returns the program's exit status (0 done, 1 failed, 2 misused).
struct NightCommand {
    const char* name;
    const char* usage;
    int (*run)(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
};

// Every command, in the order the usage text lists them.
std::span<const NightCommand> nightCommands();

// Runs the command that arguments[0] names; prints the usage for none or an unknown one.
int runNightCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

// orvelle-night stats FOLDER: the night's sleep statistics as one JSON object.
int runStatsCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
// The statistics as the stats command prints them.
foundation::Value sleepStatsValue(const SleepStats& stats);

inline constexpr const char* recordUsage = "record --home DIR --motion FILE.csv [--mic FILE.wav] --start "
                                           "\"YYYY-MM-DD HH:MM:SS\" [--set KEY=VALUE]...\n"
                                           "           [--snooze-at SECONDS-AFTER-RING]... "
                                           "[--stop-after-ring SECONDS] [--until \"YYYY-MM-DD HH:MM:SS\"]";

// orvelle-night record --home DIR --motion FILE.csv [--mic FILE.wav] --start "DATE TIME" ...:
// a night recorded by the engine on a simulated clock, printed as one JSON object.
int runRecordCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);
// orvelle-night demo: a made-up eight-hour night recorded into the user's own program home.
int runDemoCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

// orvelle-night list --home DIR: the shown nights of that program home, by month, as JSON.
int runListCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace orvelle
