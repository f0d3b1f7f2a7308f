/*
 * Draws the graph's basic shapes through whichever canvas is set, and formats clock times. Without
 * a canvas the drawing methods do nothing. The hatch tile is looked up once, when the canvas is
 * set, and reused for each stretch without data. The label functions are static and need no
 * canvas.
 */
#include "history/graph/GraphUtil.h"

#include "core/settings/DataSource.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

namespace orvelle {

void GraphUtil::setCanvas(GraphCanvas* canvas) {
    m_canvas = canvas;
    // Reset first, so that a tile found on an earlier canvas is never used with this one.
    m_haveTile = false;
    if (!canvas)
        return;
    if (const gl::GLRect* tile = canvas->sprite("noactive"); tile && tile->w > 2) {
        // Drops one column at each side, hence the test for more than 2: a sprite at x 20 and 10
        // wide gives a tile at 21, 8 wide.
        m_tile = {tile->x + 1, tile->y, tile->w - 2, tile->h};
        m_haveTile = true;
    }
}

void GraphUtil::drawLine(const gl::Vector3Df& a, const gl::Vector3Df& b, gl::GLColor color) const {
    if (m_canvas)
        m_canvas->drawLine(a, b, color);
}

void GraphUtil::drawRect(const gl::Vector3Df& a, const gl::Vector3Df& b, const gl::Vector3Df& c,
                         const gl::Vector3Df& d, gl::GLColor color) const {
    if (m_canvas)
        m_canvas->drawQuad({a, b, c, d}, color);
}

void GraphUtil::drawInactiveRect(std::int32_t x0, std::int32_t x1, std::int32_t y, std::int32_t h,
                                 gl::GLColor color) const {
    if (!m_canvas)
        return;
    if (m_haveTile) {
        const std::int32_t tileWidth = m_tile.w;
        for (std::int32_t x = x0; x < x1; x += tileWidth) {
            // The last tile is cut in both its quad and its texels, so its pattern is not
            // squeezed: with 8-pixel tiles, a stretch from 0 to 20 takes widths 8, 8 and 4.
            const std::int32_t width = std::min(tileWidth, x1 - x);
            const double left = x, right = x + width, bottom = y, top = double(y) + h;
            m_canvas->drawTexturedQuad(
                "noactive", {{{left, bottom, 0}, {left, top, 0}, {right, bottom, 0}, {right, top, 0}}},
                {{{m_tile.x, m_tile.y},
                  {m_tile.x, m_tile.y + m_tile.h},
                  {m_tile.x + width, m_tile.y},
                  {m_tile.x + width, m_tile.y + m_tile.h}}},
                color);
        }
    }
    // Drawn even when the atlas has no tile, so the stretch stays marked. Lines appear at once
    // while the tiles wait for a flush.
    m_canvas->drawLine({double(x0), double(y), 0}, {double(x0), double(y) + h, 0}, color);
    m_canvas->drawLine({double(x1), double(y), 0}, {double(x1), double(y) + h, 0}, color);
}

std::string GraphUtil::getHourLabel(double seconds, std::int32_t gmtOffset) {
    // Reads the setting on each call rather than use24h, so a change shows in the next label.
    return hourLabel(seconds, gmtOffset, DataSource::data().boolForKey("Clocks24hMode"));
}

std::string GraphUtil::hourLabel(double seconds, std::int32_t gmtOffset, bool clocks24h) {
    const double total = seconds + gmtOffset;
    // Far outside any night the label is the start of the day rather than an overflow.
    const std::int64_t t = std::isfinite(total) && std::abs(total) < 1e15 ? std::int64_t(total) : 0;
    // The remainder of a negative time is negative, so a day is added: -60 becomes 86340, which is
    // 23:59.
    const std::int64_t ofDay = ((t % 86400) + 86400) % 86400;
    const int hour = int(ofDay / 3600), minute = int(ofDay % 3600 / 60);
    if (clocks24h)
        return fmt::format("{}:{:02}", hour, minute);
    // Hours 0 and 12 both show as 12, told apart by the letter; hour 13 shows as 1.
    const int shown = hour % 12 == 0 ? 12 : hour % 12;
    return fmt::format("{}:{:02}{}", shown, minute, hour < 12 ? "A" : "P");
}

} // namespace orvelle
