#pragma once

#include <cstdint>

namespace orvelle {

// One noise clip of a night as the graph marks it: its first and last second from the
// night's start, and the marker's height in pixels.
struct SoundEventInfo {
    std::int32_t start = 0;
    std::int32_t end = 0;
    std::int32_t y = 0;
    bool operator==(const SoundEventInfo&) const = default;
};

} // namespace orvelle
