#pragma once

#include "history/ClipPlayQueue.h"
#include "history/GraphNavigation.h"
#include "history/GraphViewport.h"
#include "history/MarkerTree.h"
#include "history/NightSeries.h"
#include "history/SoundEventGraphItem.h"
#include "history/graph/GraphUtil.h"

#include <atomic>
#include <cstdint>
#include <vector>

namespace orvelle {

class GraphCanvas;

// The night graph view's state: the shown night's series and clips, the viewport and its
// touch navigation, the clip tree with the markers on screen, the play queue, and the frame
// drawing over a canvas. Everything but timeIndicatorShown is used under the view's render
// lock.
class GLGraphViewPrivateData {
public:
    // Draws on canvas (which outlives the state); scale: the view's pixels per point.
    GLGraphViewPrivateData(GraphCanvas& canvas, double scale);
    GLGraphViewPrivateData(const GLGraphViewPrivateData&) = delete;
    GLGraphViewPrivateData& operator=(const GLGraphViewPrivateData&) = delete;

    // Shows night: its series and clips, the whole night when its length differs from the
    // last one (the position clamped to it), and its markers at the current zoom.
    void openNight(NightSeries night);
    // The markers of the clip tree at the current zoom, afresh.
    void fillDisplayList();
    // One frame in mode (0 … 3) after dt seconds: the fling moves, the overview strip, then
    // the mode's series and, in modes 2 and 3, the clip markers.
    void drawFrame(std::int32_t mode, double dt);
    // One frame of the clip markers (modes 2 and 3).
    void drawSoundEvents();
    // The clips of the marker within reach of a tap at (x, y) in points, y upward; none when
    // no marker is.
    std::vector<SoundEventInfo> clipsAt(double x, double y) const;

    double scale() const { return m_scale; }
    // The surface's plotting rectangle changed (after each creation of the surface).
    void setGraphRect(const gl::GLRect& rect);

    NightSeries night;
    GraphViewport viewport;
    GraphNavigation navigation;
    MarkerTree markers;
    std::vector<SoundEventGraphItem*> displayList;
    ClipPlayQueue playQueue;
    GraphUtil util;
    std::atomic<bool> timeIndicatorShown = false;

private:
    GraphCanvas& m_canvas;
    double m_scale;
};

} // namespace orvelle
