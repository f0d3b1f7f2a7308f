#pragma once

#include "platform/gl/GLTypes.h"

#include <cstdint>

namespace orvelle {

// The night graph's window on a night, in seconds: position is the time at the left edge of
// the plotting rectangle, zoom the seconds per pixel, velocity the fling's speed in seconds
// per second. Plain state of the graph view, changed under its render lock.
struct GraphViewport {
    gl::GLRect graphRect{};
    double position = 0;
    double zoom = 0;
    double maxZoom = 0;
    double velocity = 0;
    std::int32_t nightLength = 0;

    // A night of another length (the longer of its phase and motion series) opens whole:
    // zoom and maxZoom show at least an hour across the rectangle. The same length keeps
    // the zoom. Nothing while the rectangle has no width.
    void updateMaxZoom(std::int32_t phaseCount, std::int32_t motionCount);
    // A newly loaded night: updateMaxZoom, then the position clamped to the night, so that a
    // shorter night never opens on an empty window.
    void openNight(std::int32_t phaseCount, std::int32_t motionCount);
    // Moves the left edge to seconds; with clamp, not past the point where the night's end
    // reaches the right edge, and not before the night's start.
    void setPos(double seconds, bool clamp);
    // One frame of the fling, dt seconds: moves, slows by 4 x velocity a second, and stops
    // below 10 pixels a second.
    void animate(double dt);
    // The screen x in pixels of a marker at seconds from the night's start; never closer than
    // 20 pixels to either end of the night. The rectangle's left edge while zoom is not positive.
    std::int32_t soundEventDisplayX(double seconds) const;
};

} // namespace orvelle
