/*
 * Turns touches and wheel steps into changes of the shared viewport's position, zoom and velocity.
 * Moves record their time and, for a pan, the last distance in seconds; when the finger lifts,
 * these decide whether a fling starts and how fast. Pinches and wheel steps share one zoom
 * routine.
 */
#include "history/GraphNavigation.h"

#include <algorithm>
#include <cmath>

namespace orvelle {

namespace {

constexpr double FlingWindow = 0.1;
constexpr double MaxFlingPixelsPerSecond = 1920;

} // namespace

void GraphNavigation::touchesBegan(std::size_t touchCount, double x) {
    m_viewport.velocity = 0;
    if (touchCount == 1)
        m_touchTime = m_viewport.position + m_viewport.zoom * (x * m_scale - m_viewport.graphRect.x);
}

void GraphNavigation::touchesMoved(std::span<const Move> moves, double now) {
    m_viewport.velocity = 0;
    if (moves.size() == 1) {
        double delta = (moves[0].previousX - moves[0].x) * m_viewport.zoom;
        m_deceleratedDelta = delta;
        m_viewport.setPos(m_viewport.position + delta, true);
        m_lastMoveTime = now;
    } else if (moves.size() == 2) {
        double previous =
            std::hypot(moves[0].previousX - moves[1].previousX, moves[0].previousY - moves[1].previousY);
        double current = std::hypot(moves[0].x - moves[1].x, moves[0].y - moves[1].y);
        // Fingers on the same spot give ratio 0, which pinch() rejects.
        double ratio = current > 0 ? previous / current : 0;
        pinch(ratio, (moves[0].previousX + moves[1].previousX) / 2, (moves[0].x + moves[1].x) / 2, now);
    }
}

void GraphNavigation::pinch(double ratio, double previousCentre, double currentCentre, double now) {
    // Recorded before the ratio is checked, so even a rejected pinch holds back a fling.
    m_lastZoomTime = now;
    if (!(ratio > 0.5 && ratio < 2))
        return;
    double anchor = m_viewport.position + previousCentre * m_viewport.zoom * m_scale;
    // MinZoom is applied last, so the zoom stays positive even while maxZoom is 0.
    double zoom = std::max(MinZoom, std::min(ratio * m_viewport.zoom, m_viewport.maxZoom));
    m_viewport.zoom = zoom;
    // The new zoom must be stored before this call, because setPos clamps with it. At position
    // 100, zoom 2, scale 1 and both centres at 50, the anchor is 200; ratio 0.9 gives zoom 1.8 and
    // position 110.
    m_viewport.setPos(anchor - currentCentre * zoom * m_scale, true);
}

void GraphNavigation::touchesEnded(double now) {
    if (m_lastMoveTime) {
        float elapsed = float(now - *m_lastMoveTime);
        bool zoomedLately = m_lastZoomTime && now - *m_lastZoomTime <= FlingWindow;
        if (elapsed > 0 && elapsed < FlingWindow && !zoomedLately) {
            // The limit is in pixels, so it grows with the zoom: at 2 seconds a pixel it is 3840
            // seconds per second.
            double limit = MaxFlingPixelsPerSecond * m_viewport.zoom;
            m_viewport.velocity = std::clamp(m_deceleratedDelta / double(elapsed), -limit, limit);
        }
    }
    // Forgotten here so that a later tap without a move cannot fling from this pan.
    m_lastMoveTime.reset();
}

void GraphNavigation::wheel(double x, bool up, double now) {
    m_viewport.velocity = 0;
    pinch(up ? 0.9 : 1.1, x, x, now);
}

} // namespace orvelle
