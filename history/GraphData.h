#pragma once

#include "engine/SleepStats.h"
#include "history/GraphItem.h"
#include "platform/gl/GLTypes.h"

#include <cstdint>
#include <vector>

namespace orvelle {

// One per-second series of a night (one byte a second) with its zoom pyramid: level 0 holds
// a (byte, byte) pair per second, and each coarser level halves the one below it, keeping
// the smaller minimum and the larger maximum, until a level has at most 80 pairs. Drawing
// takes the level whose pairs are a few pixels wide at the current zoom. Owns its bytes.
class GraphData {
public:
    // The level drawn at a zoom, and how many pixels one of its pairs spans.
    struct Level {
        const GraphItem* item = nullptr;
        double step = 0;
    };

    // Takes the series' bytes and builds the pyramid, dropping what was held.
    void setSourceData(std::vector<std::uint8_t> bytes);
    // Builds the coarser levels above level 0.
    void fillDataGraph();
    // The level for zoom seconds per pixel: level floor(log2(6 * zoom)) clamped to the
    // levels, so that an unclamped pair is more than 3 and at most 6 pixels wide. No level
    // (item nullptr) for an empty series or a zoom that is not positive.
    Level graphLevelForZoom(double zoom) const;
    // Drops the bytes and every level.
    void clearAll();

    const std::vector<GraphItem>& levels() const { return m_levels; }
    const std::vector<std::uint8_t>& source() const { return m_source; }
    std::int32_t count() const { return m_count; }

    SleepStats stats{}; // kept with the series; no operation fills or reads it
    gl::GLColor fillColor{255, 255, 255, 255};
    gl::GLColor lineColor{};

private:
    std::vector<GraphItem> m_levels;
    std::vector<std::uint8_t> m_source;
    std::int32_t m_count = 0;
};

} // namespace orvelle
