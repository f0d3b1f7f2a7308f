/*
 * Keeps one night's series, markers and viewport consistent and draws them as a frame. Opening a
 * night replaces the series, fits the viewport and rebuilds the marker tree, from which the
 * display list is taken at the current zoom. Each frame first advances the viewport, then draws
 * the overview strip unclipped and the mode's series clipped to the plotting rectangle. Taps are
 * tested against the same display list the markers are drawn from.
 */
#include "history/graph/GLGraphViewPrivateData.h"

#include "core/settings/DataSource.h"
#include "history/MarkerAnimation.h"
#include "history/graph/GraphCanvas.h"
#include "history/graph/ProgressBar.h"
#include "history/graph/SeriesDrawing.h"

#include <utility>

namespace orvelle {

namespace {

constexpr gl::GLColor White{0xff, 0xff, 0xff, 0xff};

// A series the night lacks counts as length 0.
std::int32_t countOf(const std::unique_ptr<GraphData>& series) {
    return series ? series->count() : 0;
}

} // namespace

// Navigation is built from viewport, so viewport must stay declared ahead of it in the class.
GLGraphViewPrivateData::GLGraphViewPrivateData(GraphCanvas& canvas, double scale)
    : navigation(viewport, scale), m_canvas(canvas), m_scale(scale) {
    // Looks up the hatch sprite at once, so the canvas must already be able to answer for its
    // atlas.
    util.setCanvas(&canvas);
    util.use24h = DataSource::data().boolForKey("Clocks24hMode");
}

void GLGraphViewPrivateData::setGraphRect(const gl::GLRect& rect) {
    viewport.graphRect = rect;
    // A night opened before the surface had a size opens now.
    viewport.openNight(countOf(night.phaseGraph), countOf(night.motionGraph));
}

void GLGraphViewPrivateData::openNight(NightSeries shown) {
    night = std::move(shown);
    viewport.openNight(countOf(night.phaseGraph), countOf(night.motionGraph));
    // The list holds raw pointers obtained from the tree, so it is emptied before the tree is
    // replaced and refilled afterwards. The play queue is not touched here; setWorkDir() has
    // stopped it by then.
    displayList.clear();
    markers = MarkerTree(night.clips);
    fillDisplayList();
}

void GLGraphViewPrivateData::fillDisplayList() {
    displayList = markers.displayList(viewport.zoom, m_scale);
}

void GLGraphViewPrivateData::drawFrame(std::int32_t mode, double dt) {
    m_canvas.beginFrame();
    // Comes before any drawing, so that strip and series show the same position.
    viewport.animate(dt);
    ProgressBar bar{viewport};
    bar.nightStart = night.nightStart;
    bar.gmtOffset = night.stats.gmtOffset;
    bar.scale = m_scale;
    bar.retina = m_scale == 2;
    bar.timeIndicatorShown = timeIndicatorShown.load();
    bar.touchTime = navigation.touchTime();
    bar.draw(util);
    // The strip lies outside the plotting rectangle; left in the batch, its quads would be clipped
    // away.
    m_canvas.flush();

    m_canvas.setClip(&viewport.graphRect);
    const auto draw = [this](const std::unique_ptr<GraphData>& series, SeriesStyle style) {
        if (series)
            drawData(*series, util, viewport.graphRect, viewport.zoom, viewport.position, style);
    };
    switch (mode) {
    case 2:
    case 3:
        if (mode == 2)
            draw(night.phaseGraph, SeriesStyle::Outline);
        // Without a noise series there are no markers either.
        if (night.noiseGraph) {
            draw(night.noiseGraph, SeriesStyle::FilledSlopes);
            drawSoundEvents();
        }
        break;
    case 1:
        draw(night.phaseGraph, SeriesStyle::Outline);
        draw(night.cameraGraph, SeriesStyle::FilledSlopes);
        break;
    case 0:
        draw(night.phaseGraph, SeriesStyle::FilledSteps);
        break;
    default:
        break;
    }
    // The batch must go out while the clip still holds, or fills could spill over the margins.
    m_canvas.flush();
    m_canvas.setClip(nullptr);
}

void GLGraphViewPrivateData::drawSoundEvents() {
    const std::vector<MarkerSprite> sprites =
        animateMarkers(displayList, markers.root(), viewport, m_scale, playQueue.back());
    for (const MarkerSprite& marker : sprites) {
        const char* name = marker.stop ? "btn_stop" : "btn_play";
        // Centres the sprite on marker.x at its own pixel size. A marker whose sprite the atlas
        // lacks is left out.
        if (const gl::GLRect* sprite = m_canvas.sprite(name))
            m_canvas.drawSprite(name, {double(marker.x - sprite->w / 2), double(marker.y), 100}, sprite->w,
                                sprite->h, White);
    }
}

std::vector<SoundEventInfo> GLGraphViewPrivateData::clipsAt(double x, double y) const {
    std::vector<SoundEventInfo> clips;
    if (const SoundEventGraphItem* marker = markerAt(displayList, viewport, x, y, m_scale))
        marker->fillPlayList(clips);
    return clips;
}

} // namespace orvelle
