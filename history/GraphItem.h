#pragma once

#include <cstdint>
#include <vector>

namespace orvelle {

// One level of a series' zoom pyramid: count (minimum, maximum) byte pairs, pair j at
// pairs[2j] and pairs[2j + 1], each over the seconds it covers.
struct GraphItem {
    std::int32_t count = 0;
    std::vector<std::uint8_t> pairs{};
};

} // namespace orvelle
