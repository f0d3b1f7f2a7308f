#pragma once

#include "engine/SleepStats.h"
#include "history/GraphData.h"
#include "history/GraphPalette.h"
#include "history/SoundEventInfo.h"
#include "platform/gl/GLTypes.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

namespace orvelle {

class DataFile;

// What the night graph shows of one night folder: the motion, noise and camera columns as
// byte series, the phase profile fitted to the motion, and the noise clips sorted by their
// first second. Night folders come from outside: a missing or damaged log gives no series,
// and the graph shows what remains.
struct NightSeries {
    double nightStart = 0; // seconds since 2001-01-01, from the log's header
    SleepStats stats{};
    std::unique_ptr<GraphData> motionGraph;
    std::unique_ptr<GraphData> phaseGraph;
    std::unique_ptr<GraphData> noiseGraph;
    std::unique_ptr<GraphData> cameraGraph;
    std::vector<SoundEventInfo> clips;

    // Reads the night of folder. mode: the graph's drawing mode when the night is loaded
    // (modes 2 and 3 fill the phases with the state colours); graphRect: the plotting
    // rectangle in pixels, which places the clip markers.
    static NightSeries load(const std::filesystem::path& folder, const GraphPalette& palette,
                            std::int32_t mode, const gl::GLRect& graphRect);

    // The longest of the phase and motion series, in seconds.
    std::int32_t nightLength() const;
};

// The series of one column of the log (ER_EVENT_* bit), one byte a second; nullptr when the
// night has no such column or no records. Fill colour white, line colour unset.
std::unique_ptr<GraphData> readEvent(std::int32_t bit, DataFile& file);

// The phase profile of a motion series, with cycles fitted afresh to its bytes; nullptr for
// an empty series.
std::unique_ptr<GraphData> buildPhaseGraphFromRaw(const GraphData& motion);

// The clips of folder ("audio-<first>-<last>.wav"; missing pieces count as 0) that start
// within the noise series, sorted by start. Each marker sits at the noise byte of its first
// second across graphRect, kept 10 pixels below the rectangle's height.
std::vector<SoundEventInfo> readClips(const std::filesystem::path& folder, const GraphData& noise,
                                      const gl::GLRect& graphRect);

} // namespace orvelle
