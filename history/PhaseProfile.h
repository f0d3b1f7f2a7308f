#pragma once

#include "engine/SleepStats.h"

#include <cstdint>
#include <vector>

namespace orvelle {

// The model sleep-phase profile the history draws and measures: each fitted cycle starts at
// level 2, falls through 1 to 0 in its middle and climbs back to 2.

// The level (0, 1 or 2) of second k of a cycle e seconds long (e > 0).
int phaseCycleLevel(std::int64_t k, std::int64_t e);

// The profile of a night of n seconds as bytes, one a second, from the cycles of stats:
// the cycles laid end to end from second 0 (levels 2, 1, 0 as 220, 130, 45), and the last
// 1500 seconds at the level the cycles ended with. Without cycles, a placeholder near the
// top of the graph: five equal cycles, then 600 seconds at level 1 and 300 at level 2
// (levels as 240, 230, 220). Empty for n <= 0.
std::vector<std::uint8_t> phaseProfile(const SleepStats& stats, std::int32_t n);

} // namespace orvelle
