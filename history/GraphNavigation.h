#pragma once

#include "history/GraphViewport.h"

#include <cstddef>
#include <optional>
#include <span>

namespace orvelle {

// How touches move the night graph's viewport: one finger pans (and flings when it lifts
// while moving), two fingers zoom about their centre, three or more do nothing. Positions are
// in points of the view (x to the right), scale pixels a point; every "now" is the caller's
// clock in seconds. The caller holds the render lock around each call.
class GraphNavigation {
public:
    struct Move {
        double previousX = 0;
        double previousY = 0;
        double x = 0;
        double y = 0;
    };

    static constexpr double MinZoom = 1.0 / 6;

    GraphNavigation(GraphViewport& viewport, double scale) : m_viewport(viewport), m_scale(scale) {}

    // A finger comes down: a fling stops; with one touch on the view, touchTime() becomes
    // the time under it.
    void touchesBegan(std::size_t touchCount, double x);
    // The touches of the view moved.
    void touchesMoved(std::span<const Move> moves, double now);
    // The last finger lifted: a pan that moved within the last 0.1 s, with no two-finger move
    // in that time, flings on.
    void touchesEnded(double now);
    // A wheel step about the pointer at x: zooms in (steps up) or out by a tenth.
    void wheel(double x, bool up, double now);

    // Seconds from the night's start under the last single touch.
    double touchTime() const { return m_touchTime; }

private:
    void pinch(double ratio, double previousCentre, double currentCentre, double now);

    GraphViewport& m_viewport;
    double m_scale;
    double m_touchTime = 0;
    double m_deceleratedDelta = 0;
    std::optional<double> m_lastMoveTime;
    std::optional<double> m_lastZoomTime;
};

} // namespace orvelle
