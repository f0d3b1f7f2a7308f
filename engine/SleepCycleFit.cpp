#include "engine/SleepCycleFit.h"

#include "platform/foundation/Check.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/TimeZone.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace orvelle {
namespace {

constexpr std::int32_t ShortestCycle = 30; // minutes
constexpr std::int32_t CycleStep = 5;
constexpr std::int32_t LongestGrowableCycle = 180; // a cycle grows while it is this long or shorter
constexpr std::int32_t ActiveByte = 11;            // bytes from here on count as motion
constexpr std::int32_t LowestPenalty = 8;

} // namespace

std::vector<std::uint8_t> fromDoubleToCharInfo(std::span<double> values) {
    std::vector<std::uint8_t> bytes(values.size(), 0);
    // Values that are not finite come only from damaged files: they count as no data.
    double sum = 0;
    std::size_t positives = 0;
    for (double value : values)
        if (std::isfinite(value) && value > 0) {
            sum += value;
            ++positives;
        }
    if (positives == 0) {
        std::fill(values.begin(), values.end(), 0.0);
        return bytes;
    }
    const double mean = sum / double(positives);

    double largest = 0;
    for (double& value : values) {
        double x = !std::isfinite(value) || value < 0 ? -1.0 : value;
        double excess = x < 3 * mean ? 0.0 : x - mean;
        if (excess < 0)
            excess = 0;
        value = excess;
        if (excess > largest)
            largest = excess;
    }
    if (largest == 0)
        largest = 1;
    for (std::size_t i = 0; i < values.size(); ++i)
        bytes[i] = std::uint8_t(int(std::sqrt(values[i] / largest) * 254 + 1));
    return bytes;
}

void calcSleepStatsFromChar(SleepStats& stats, std::span<const std::uint8_t> bytes,
                            std::optional<double> onset) {
    stats = SleepStats{};
    const std::int32_t count =
        std::int32_t(std::min<std::size_t>(bytes.size(), std::numeric_limits<std::int32_t>::max()));
    stats.lengthSeconds = count;
    // The offset at the night's end, whenever the night is fitted: a night across a change of
    // summer time, or fitted again in another season, keeps the offset it ended in.
    double end = onset && std::isfinite(*onset) ? *onset + count : foundation::Clock::shared().now();
    stats.gmtOffset = foundation::TimeZone::local().secondsFromGMT(foundation::Date{end});
    if (count == 0)
        return;
    const std::int32_t buckets = count / 60 + 1;
    if (buckets < ShortestCycle)
        return;

    std::vector<std::int32_t> sums(std::size_t(buckets), 0);
    std::int64_t active = 0;
    for (std::int32_t i = 0; i < count; ++i) {
        std::uint8_t byte = bytes[std::size_t(i)];
        sums[std::size_t(i / 60)] += byte;
        if (byte >= ActiveByte)
            active += byte;
    }
    // The average of the active bytes per minute of the night.
    const double penalty = double(active) * 60 / count;
    if (penalty < LowestPenalty)
        return;
    calcSleepStats(stats, sums.data(), buckets, penalty);
}

void calcSleepStats(SleepStats& stats, std::span<double> values, std::optional<double> onset) {
    std::vector<std::uint8_t> bytes = fromDoubleToCharInfo(values);
    calcSleepStatsFromChar(stats, bytes, onset);
}

void updateStats(const std::int32_t* sums, std::int32_t bucketCount, SleepStats& stats,
                 std::int32_t cycleCount, double penalty) {
    ORVELLE_CHECK(cycleCount >= 0 && cycleCount <= SleepStats::MaxCycles,
                  "Give updateStats 0 ... 55 cycles.");
    double total = 0;
    std::int32_t boundary = 0;
    for (std::int32_t i = 0; i < cycleCount; ++i) {
        std::int32_t length = stats.cycleMinutes[std::size_t(i)];
        boundary += length;
        if (boundary > bucketCount) {
            // The cycle that runs past the end of the night does not count.
            stats.cycles = i;
            stats.score = total - i;
            return;
        }
        std::int32_t half = length / 4;
        std::int32_t from = std::clamp(boundary - half, 0, bucketCount);
        std::int32_t to = std::min(boundary + half, bucketCount);
        std::int32_t motion = 0;
        for (std::int32_t minute = from; minute < to; ++minute)
            motion += sums[minute];
        double term = -penalty * std::pow(double(to - from), 0.8) + motion;
        total += term;
    }
    stats.cycles = cycleCount;
    stats.score = total - cycleCount;
}

void calcSleepStats(SleepStats& stats, const std::int32_t* sums, std::int32_t bucketCount, double penalty) {
    SleepStats best = stats;
    // Nights longer than 55 cycles of 30 minutes start with 55 and leave their end uncovered
    // until the search has grown the cycles.
    std::int32_t cycles = std::min((bucketCount + ShortestCycle - 1) / ShortestCycle, SleepStats::MaxCycles);
    for (std::int32_t i = 0; i < cycles; ++i)
        best.cycleMinutes[std::size_t(i)] = ShortestCycle;
    updateStats(sums, bucketCount, best, cycles, penalty);

    for (std::int32_t j = 0; j < cycles; ++j) {
        SleepStats working = best;
        double bestScore = best.score;
        std::int32_t& grown = working.cycleMinutes[std::size_t(j)];
        while (grown <= LongestGrowableCycle) {
            grown += CycleStep;
            updateStats(sums, bucketCount, working, cycles, penalty);
            // Strictly better only: on a tie the shorter length found first stays.
            if (working.score > bestScore) {
                best = working;
                cycles = working.cycles;
                bestScore = working.score;
            }
        }
    }
    stats = best;
}

} // namespace orvelle
