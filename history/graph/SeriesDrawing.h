#pragma once

#include "history/GraphData.h"
#include "platform/gl/GLTypes.h"

#include <cstdint>

namespace orvelle {

class GraphUtil;

// How a series is drawn: filled with slopes between runs, filled with vertical steps, or its
// outline in steps only.
enum class SeriesStyle { FilledSlopes = 0, FilledSteps = 1, Outline = 2 };

// The pairs [first, last) of a level drawn in rect at zoom and position: the visible ones,
// one before and three after, within the level.
struct PairWindow {
    std::int32_t first = 0;
    std::int32_t last = 0;
};
PairWindow visiblePairs(const GraphItem& level, double step, const gl::GLRect& rect, double zoom,
                        double position);

// Draws the series' per-pixel maxima in rect at zoom seconds per pixel from position: runs of
// equal height as one line each, the fill under them as few large quads (areaFill). Filled
// styles draw the fill, then the outline, then the hatch over runs without data; nothing
// while zoom is not positive.
void drawData(const GraphData& series, const GraphUtil& util, const gl::GLRect& rect, double zoom,
              double position, SeriesStyle style);

} // namespace orvelle
