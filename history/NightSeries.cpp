/*
 * Turns a night folder's log and clip files into the series and markers of the graph. In load the
 * motion comes before the phases, which are fitted to it, and the noise before the clips, which it
 * bounds and places. A column without values leaves a null pointer, and what depends on it is
 * skipped while the rest still loads.
 */
#include "history/NightSeries.h"

#include "engine/ClipName.h"
#include "engine/DataFile.h"
#include "engine/EREvents.h"
#include "engine/SleepCycleFit.h"
#include "history/PhaseProfile.h"

#include <algorithm>
#include <system_error>

namespace orvelle {

namespace {

// Takes ownership and hands the series back, passing nullptr through so that load can wrap each
// reader without a check.
std::unique_ptr<GraphData> coloured(std::unique_ptr<GraphData> series, gl::GLColor fill, gl::GLColor line) {
    if (series) {
        series->fillColor = fill;
        series->lineColor = line;
    }
    return series;
}

} // namespace

std::unique_ptr<GraphData> readEvent(std::int32_t bit, DataFile& file) {
    std::vector<double> values = file.readEventData(bit);
    if (values.empty())
        return nullptr;
    auto series = std::make_unique<GraphData>();
    series->setSourceData(fromDoubleToCharInfo(values));
    return series;
}

std::unique_ptr<GraphData> buildPhaseGraphFromRaw(const GraphData& motion) {
    if (motion.count() <= 0)
        return nullptr;
    SleepStats fitted;
    calcSleepStatsFromChar(fitted, motion.source());
    auto series = std::make_unique<GraphData>();
    // The profile gets as many entries as the motion has, so both series share one time axis.
    series->setSourceData(phaseProfile(fitted, motion.count()));
    return series;
}

std::vector<SoundEventInfo> readClips(const std::filesystem::path& folder, const GraphData& noise,
                                      const gl::GLRect& graphRect) {
    std::vector<SoundEventInfo> clips;
    // The error code keeps the directory calls from throwing for a folder that cannot be read; an
    // error midway ends the loop and keeps the clips found so far.
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        std::string name = it->path().filename().string();
        if (!ClipName::isClip(name))
            continue;
        ClipName clip = ClipName::parse(name);
        // The first second indexes the noise bytes below, so a clip that starts outside the series
        // must be dropped here.
        if (clip.first < 0 || clip.first >= noise.count())
            continue;
        // The byte scales to the rectangle's height in 64 bits: with y = 0 and h = 200, byte 128
        // gives 100. Byte 250 gives 195, which the next check lowers to 190.
        std::int64_t y =
            graphRect.y + (std::int64_t(noise.source()[std::size_t(clip.first)]) * graphRect.h) / 256;
        if (y + 10 > graphRect.h)
            y = graphRect.h - 10;
        clips.push_back({clip.first, clip.last, std::int32_t(y)});
    }
    // Directory order is unspecified, while MarkerTree needs the clips by start to pair true
    // neighbours.
    std::sort(clips.begin(), clips.end(),
              [](const SoundEventInfo& a, const SoundEventInfo& b) { return a.start < b.start; });
    return clips;
}

NightSeries NightSeries::load(const std::filesystem::path& folder, const GraphPalette& palette,
                              std::int32_t mode, const gl::GLRect& graphRect) {
    NightSeries night;
    DataFile file(folder, 0);
    // Without a readable header nightStart stays 0 and loading goes on.
    if (file.readHeader())
        night.nightStart = file.header().startTime;
    night.stats = file.getStats();

    night.motionGraph =
        coloured(readEvent(ER_EVENT_ACTIVITY, file), palette.sleepRawFillColor, palette.sleepRawLineColor);
    if (night.motionGraph) {
        bool stateColours = mode == 2 || mode == 3;
        night.phaseGraph = coloured(buildPhaseGraphFromRaw(*night.motionGraph), palette.sleepStateFillColor,
                                    stateColours ? palette.sleepStateLineColor : palette.sleepRawLineColor);
    }
    night.noiseGraph = coloured(readEvent(ER_EVENT_NOISE_LEVEL, file), palette.audioNoiseFillColor,
                                palette.audioNoiseLineColor);
    if (night.noiseGraph)
        night.clips = readClips(folder, *night.noiseGraph, graphRect);
    night.cameraGraph = coloured(readEvent(ER_EVENT_CAMERA_CHANGE, file),
                                 gl::GLColor::fromNumber(GraphPalette::CameraFillColor),
                                 gl::GLColor::fromNumber(GraphPalette::CameraLineColor));
    return night;
}

std::int32_t NightSeries::nightLength() const {
    // A missing series counts as 0, so a night with neither has length 0; one entry stands for one
    // second.
    std::int32_t phases = phaseGraph ? phaseGraph->count() : 0;
    std::int32_t motion = motionGraph ? motionGraph->count() : 0;
    return std::max(phases, motion);
}

} // namespace orvelle
