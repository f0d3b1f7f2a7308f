#pragma once

#include <array>
#include <cstdint>

namespace orvelle {

// A night's fitted sleep cycles, stored whole as the night's "stats.dat" (240 bytes,
// little-endian, packed: cycles at 0, lengthSeconds at 4, cycleMinutes at 8, score at 228,
// gmtOffset at 236).
struct SleepStats {
    static constexpr int MaxCycles = 55;
    static constexpr int FileSize = 240;

    std::int32_t cycles = 0;                            // fitted cycles; 0 when none could be fitted
    std::int32_t lengthSeconds = 0;                     // per-second values the fit received
    std::array<std::int32_t, MaxCycles> cycleMinutes{}; // each cycle's minutes; from cycles on, scratch
    double score = 0;                                   // the fit's score
    std::int32_t gmtOffset = 0;                         // the zone's seconds from GMT when fitted

    bool operator==(const SleepStats&) const = default;
};

} // namespace orvelle
