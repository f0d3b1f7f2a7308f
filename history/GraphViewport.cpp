/*
 * Keeps the visible window within the night and converts times to screen positions. Opening a
 * night sets the zoom first, since the clamp in setPos depends on zoom and night length; each
 * fling frame goes through the same clamp.
 */
#include "history/GraphViewport.h"

#include <algorithm>
#include <cmath>

namespace orvelle {

void GraphViewport::updateMaxZoom(std::int32_t phaseCount, std::int32_t motionCount) {
    if (graphRect.w <= 0)
        return;
    std::int32_t length = std::max(phaseCount > 0 ? phaseCount : 0, motionCount);
    if (length == nightLength)
        return;
    nightLength = length;
    zoom = maxZoom = double(std::max(3600, length)) / double(graphRect.w);
}

void GraphViewport::openNight(std::int32_t phaseCount, std::int32_t motionCount) {
    updateMaxZoom(phaseCount, motionCount);
    setPos(position, true);
}

void GraphViewport::setPos(double seconds, bool clamp) {
    position = seconds;
    if (!clamp)
        return;
    // At zoom 10 and width 300 the window covers 3000 seconds, so a night of 10000 stops at 7000.
    // A night shorter than the window gives a negative limit, raised to 0 below.
    position = std::min(position, double(nightLength - std::int32_t(graphRect.w * zoom)));
    if (position < 0)
        position = 0;
}

void GraphViewport::animate(double dt) {
    if (velocity == 0)
        return;
    setPos(position + velocity * dt, true);
    velocity -= 4 * velocity * dt;
    if (!(zoom > 0) || std::abs(velocity) / zoom < 10)
        velocity = 0;
}

std::int32_t GraphViewport::soundEventDisplayX(double seconds) const {
    if (!(zoom > 0))
        return graphRect.x;
    std::int32_t p = std::max(20, std::int32_t(seconds / zoom));
    // The end rule overrides the start rule: at zoom 10 in a night of 10000, a marker at 9900
    // moves from pixel 990 to 980.
    if (seconds + 20 * zoom > nightLength)
        p = std::int32_t(nightLength / zoom - 20);
    return graphRect.x + p - std::int32_t(position / zoom);
}

} // namespace orvelle
