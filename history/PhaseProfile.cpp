/*
 * Builds the stepped sleep-phase curve as levels 0 to 2, one a second, and maps them to graph
 * bytes at the end. Fitted cycles are laid end to end through layCycle, or five equal ones when
 * there are none; the tail is written last because it overrides what the cycles left there.
 */
#include "history/PhaseProfile.h"

#include <algorithm>
#include <array>

namespace orvelle {

namespace {

// Indexed by level, so the lowest level comes first.
constexpr std::array<std::uint8_t, 3> FittedBytes{45, 130, 220};
constexpr std::array<std::uint8_t, 3> PlaceholderBytes{220, 230, 240};
constexpr std::int32_t FittedTail = 1500;
constexpr std::int32_t PlaceholderTail = 900;
constexpr std::int32_t PlaceholderTopTail = 300;

// Writes the shape of a cycle of e seconds from second start, up to the night's end; returns
// the level of the last second written, or -1 when none was.
int layCycle(std::vector<int>& levels, std::int64_t start, std::int64_t e) {
    int last = -1;
    for (std::int64_t k = 0; k < e && start + k < std::int64_t(levels.size()); ++k) {
        last = phaseCycleLevel(k, e);
        levels[std::size_t(start + k)] = last;
    }
    return last;
}

} // namespace

int phaseCycleLevel(std::int64_t k, std::int64_t e) {
    // h runs from 0 up to 1.5 in the first half and from -1.5 back to 0 in the second. For e =
    // 5400, second 540 gives h = 0.3 and level 2, second 900 gives 0.5 and level 1, second 1350
    // gives 0.75 and level 0.
    double h = k < e / 2 ? 3.0 * double(k) / double(e) : 3.0 * double(k - e) / double(e);
    float single = float(h);
    double level = 2.2 * (1.0f - single * single);
    // Mid-cycle values go below zero, to about -2.75, and would be invalid table indexes.
    return level > 0 ? int(level) : 0;
}

std::vector<std::uint8_t> phaseProfile(const SleepStats& stats, std::int32_t n) {
    if (n <= 0)
        return {};
    std::vector<int> levels(std::size_t(n), 0);
    std::int32_t cycles = std::clamp(stats.cycles, 0, SleepStats::MaxCycles);
    const auto& bytes = cycles > 0 ? FittedBytes : PlaceholderBytes;
    if (cycles > 0) {
        std::int64_t start = 0;
        int last = 0;
        for (std::int32_t c = 0; c < cycles && start < n; ++c) {
            std::int64_t e = 60 * std::int64_t(std::max(stats.cycleMinutes[std::size_t(c)], 0));
            int written = layCycle(levels, start, e);
            // A cycle of no length writes nothing and returns -1, so the level of the cycle before
            // it is kept.
            if (written >= 0)
                last = written;
            start += e;
        }
        // For n = 28800 and five cycles of 90 minutes, seconds 27000 to 27299 stay at level 0 and
        // the rest take the last level, 2. A night under 1500 seconds is overwritten whole.
        std::fill(levels.begin() + std::max(0, n - FittedTail), levels.end(), last);
    } else {
        std::int64_t c = n / 5;
        if (c > 0)
            for (int i = 0; i < 5; ++i)
                layCycle(levels, i * c, c);
        std::int32_t tailStart = std::max(0, n - PlaceholderTail);
        // Short nights lose the start of the tail first: 600 seconds give 300 at level 1 and 300
        // at level 2, and 200 seconds are all level 2.
        std::int32_t topStart = std::max(0, n - PlaceholderTopTail);
        std::fill(levels.begin() + tailStart, levels.begin() + std::max(tailStart, topStart), 1);
        std::fill(levels.begin() + topStart, levels.end(), 2);
    }
    std::vector<std::uint8_t> profile(levels.size());
    std::transform(levels.begin(), levels.end(), profile.begin(),
                   [&](int level) { return bytes[std::size_t(level)]; });
    return profile;
}

} // namespace orvelle
