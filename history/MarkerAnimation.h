#pragma once

#include "history/GraphViewport.h"
#include "history/SoundEventGraphItem.h"
#include "history/SoundEventInfo.h"

#include <cstdint>
#include <vector>

namespace orvelle {

// One marker to draw: the lower edge's centre in pixels, and whether it shows the stop
// button (its clips are playing) instead of the play button.
struct MarkerSprite {
    std::int32_t x = 0;
    std::int32_t y = 0;
    bool stop = false;
    bool operator==(const MarkerSprite&) const = default;
};

// One frame of the clip markers: markers whose children have come 40 points apart split into
// them, siblings that have come closer merge back into their parent, each over ten frames.
// Changes the display list and the nodes' animation; returns the sprites that lie on the
// graph (within 20 pixels of the rectangle), none while zoom is not positive. playing: the
// clip at the back of the play queue, or nullptr.
std::vector<MarkerSprite> animateMarkers(std::vector<SoundEventGraphItem*>& list,
                                         const SoundEventGraphItem* root, const GraphViewport& viewport,
                                         double scale, const SoundEventInfo* playing);

} // namespace orvelle
