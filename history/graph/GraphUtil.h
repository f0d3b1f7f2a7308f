#pragma once

#include "history/graph/GraphCanvas.h"
#include "platform/gl/GLTypes.h"

#include <cstdint>
#include <string>

namespace orvelle {

// The night graph's primitives over a canvas: lines drawn at once, filled quads batched, the
// hatch of a stretch without data, and the clock-time labels. One per graph view (each view
// draws on its own render thread).
class GraphUtil {
public:
    // Draws on canvas from now on and reads its sprites "gr_line" and "noactive".
    void setCanvas(GraphCanvas* canvas);
    GraphCanvas* canvas() const { return m_canvas; }

    void drawLine(const gl::Vector3Df& a, const gl::Vector3Df& b, gl::GLColor color) const;
    // The quad of corners A, B, C, D (triangles (C, B, A) and (B, C, D)), untextured.
    void drawRect(const gl::Vector3Df& a, const gl::Vector3Df& b, const gl::Vector3Df& c,
                  const gl::Vector3Df& d, gl::GLColor color) const;
    // The hatch of no data over [x0, x1], y to y + h: tiles of "noactive" (the tile's inner
    // columns, stretched to h; the last one cut to fit) tinted with color, then lines at x0
    // and x1.
    void drawInactiveRect(std::int32_t x0, std::int32_t x1, std::int32_t y, std::int32_t h,
                          gl::GLColor color) const;

    // The clock time of seconds since 2001-01-01 at gmtOffset, as "Clocks24hMode" says now:
    // "7:05" on a 24-hour clock, else "7:05A" / "1:00P" (0 shown as 12).
    static std::string getHourLabel(double seconds, std::int32_t gmtOffset);
    static std::string hourLabel(double seconds, std::int32_t gmtOffset, bool clocks24h);

    // Set from "Clocks24hMode" when the graph state is made; the labels read the setting.
    bool use24h = false;

private:
    GraphCanvas* m_canvas = nullptr;
    bool m_haveTile = false;
    gl::GLRect m_tile{}; // "noactive" without its outer columns
};

} // namespace orvelle
