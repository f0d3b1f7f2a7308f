#pragma once

#include "engine/SleepStats.h"

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace orvelle {

// Fitting sleep cycles to a night's per-second motion activity: the activity becomes one
// byte of excess motion a second, the bytes are summed per minute, and a chain of cycles of
// 30 to 185 minutes is laid over the minutes so that their boundaries fall where the sleeper
// moved. Plain functions over arrays; safe from any thread.

// The whole fit from per-second activity values; the values are overwritten with their excess.
// onset: the absolute time at sleep onset, when known (see calcSleepStatsFromChar).
void calcSleepStats(SleepStats& stats, std::span<double> values, std::optional<double> onset = std::nullopt);

// One byte a second: 1 for no excess motion up to 255 for the night's largest, 0 for every
// second when no value is positive. Overwrites each value with its excess over the mean.
std::vector<std::uint8_t> fromDoubleToCharInfo(std::span<double> values);

// Fills stats from activity bytes: the night's length, the local zone's offset from GMT at the
// night's end (onset plus one second a byte; the moment of the fit when the onset is not
// known), and the cycles when the night has at least 29 whole minutes and enough motion.
void calcSleepStatsFromChar(SleepStats& stats, std::span<const std::uint8_t> bytes,
                            std::optional<double> onset = std::nullopt);

// The cycle search over bucketCount minute sums with the given penalty factor; stats
// brings lengthSeconds and gmtOffset, and gets cycles, cycleMinutes and score.
void calcSleepStats(SleepStats& stats, const std::int32_t* sums, std::int32_t bucketCount, double penalty);

// Scores the first cycleCount cycles of stats.cycleMinutes against the minute sums; sets
// stats.cycles to the cycles that end within the night and stats.score.
void updateStats(const std::int32_t* sums, std::int32_t bucketCount, SleepStats& stats,
                 std::int32_t cycleCount, double penalty);

} // namespace orvelle
