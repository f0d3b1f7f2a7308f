/*
 * Draws the strip that shows which part of the night is on screen. The slider's edges come from
 * mapping the viewport's position and visible time onto a fixed track; the sprite, the connecting
 * lines, the clock labels and the held finger's time follow from there. Layout numbers are in
 * points and multiplied by scale, while plotting rectangle and sprite sizes are already pixels.
 * draw() checks the canvas and the night's length first, and the private methods rely on that.
 */
#include "history/graph/ProgressBar.h"

#include "history/graph/GraphUtil.h"

#include <algorithm>
#include <cmath>

namespace orvelle {

namespace {

constexpr gl::GLColor White{0xff, 0xff, 0xff, 0xff};
constexpr gl::GLColor Grey{0x60, 0x60, 0x60, 0xff};
constexpr gl::GLColor Blue{0x2c, 0x58, 0x8c, 0xff};
constexpr gl::GLColor Black{0, 0, 0, 0xff};

struct Track {
    double origin;
    double length;
};

// The track ends at 622 points on a retina screen and at 631 otherwise.
Track track(bool retina) {
    return retina ? Track{156, 466} : Track{147, 484};
}

// Whole pixels of a length, forgiving the rounding of the division that made it (the whole
// night's slider is the whole track, not a pixel short of it).
std::int32_t pixels(double length) {
    // A length that should be 932 but comes out as 931.9999999999 still gives 932.
    return std::int32_t(std::floor(length + 1e-7));
}

gl::Vector3Df at(double x, double y) {
    return {x, y, 0};
}

} // namespace

// Zoom is seconds per pixel, so zoom times the rectangle's width is the time on screen. At scale
// 1, not retina, with a night of 28800 s, position 7200, zoom 10 and a rectangle 713 wide, left is
// 147 + 484 / 4 = 268, the width is 119.8 cut to 119, and right is 387.
ProgressBar::Span ProgressBar::sliderSpan(std::int32_t spriteWidth) const {
    const Track t = track(retina);
    const double length = viewport.nightLength;
    Span span;
    std::int32_t width = 0;
    if (length > 0) {
        span.left = pixels((t.origin + t.length * viewport.position / length) * scale);
        width = pixels(viewport.zoom * (t.length * viewport.graphRect.w) / length * scale);
    }
    span.right = span.left + width;
    // Past the track's end the slider is shifted back with its width kept.
    if (span.right > (t.origin + t.length) * scale) {
        span.right = std::int32_t((t.origin + t.length) * scale);
        span.left = span.right - width;
    }
    // Also covers a night without length, whose left edge is still 0 here.
    if (span.left < t.origin * scale)
        span.left = std::int32_t(t.origin * scale);
    // A short window on a long night would shrink to almost nothing, so the slider is at least as
    // wide as its sprite.
    span.right = std::max(span.right, span.left + spriteWidth);
    return span;
}

void ProgressBar::draw(const GraphUtil& util) const {
    GraphCanvas* canvas = util.canvas();
    if (!canvas || viewport.nightLength <= 0)
        return;
    const std::int32_t base = std::int32_t((retina ? 18 : 15) * scale);
    const gl::GLRect* slider = canvas->sprite("slider");
    // Without a slider sprite the lines and labels are still drawn, with the lines ending near the
    // base.
    const Span span = sliderSpan(slider ? slider->w : 0);
    const double top = base + (slider ? slider->h : 0);
    if (slider)
        drawSlider(util, span, base);
    const gl::GLRect& rect = viewport.graphRect;
    // The lines end 2 pixels inside the slider and 2 below its top. The slider waits in the batch
    // while lines are drawn at once, so it lands over their ends.
    util.drawLine(at(rect.x, rect.y - 1), at(span.left + 2, top - 2), Grey);
    util.drawLine(at(rect.x + rect.w, rect.y - 1), at(span.right - 2, top - 2), Grey);
    drawLabels(util);
    drawTimeIndicator(util);
}

// Stretches the sprite in three pieces, so that its rounded ends keep their size at any slider
// width. Called only when the sprite exists.
void ProgressBar::drawSlider(const GraphUtil& util, Span span, std::int32_t base) const {
    GraphCanvas& canvas = *util.canvas();
    const gl::GLRect& sprite = *canvas.sprite("slider");
    const std::int32_t cap = sprite.w / 2 + 1;
    const double bottom = base, top = base + sprite.h;
    const auto piece = [&](double x0, double x1, std::int32_t u0, std::int32_t u1) {
        canvas.drawTexturedQuad(
            "slider", {{at(x0, bottom), at(x0, top), at(x1, bottom), at(x1, top)}},
            {{{u0, sprite.y}, {u0, sprite.y + sprite.h}, {u1, sprite.y}, {u1, sprite.y + sprite.h}}}, White);
    };
    piece(span.left, span.left + cap, sprite.x, sprite.x + cap);
    // Both texel bounds name the same column, which is repeated across the whole middle.
    piece(span.left + cap, span.right - cap, sprite.x + cap, sprite.x + cap);
    piece(span.right - cap, span.right, sprite.x + cap, sprite.x + sprite.w);
}

void ProgressBar::drawLabels(const GraphUtil& util) const {
    GraphCanvas& canvas = *util.canvas();
    const gl::GLRect& rect = viewport.graphRect;
    // x is a function of the text's width, so that a label can be set by its right edge by
    // subtracting the width, or by its left edge by ignoring it.
    const auto label = [&](double seconds, auto x, double y, gl::GLColor color, double textScale) {
        const std::string text = GraphUtil::getHourLabel(nightStart + seconds, gmtOffset);
        const double width = std::trunc(canvas.textWidth(text, 1));
        canvas.drawText(text, at(x(width), y), textScale, color);
    };
    const double s = scale;
    const double nightY = (retina ? 15 : 9) * s, windowY = (retina ? 48 : 44) * s;
    label(
        0, [s](double width) { return 140 * s - width; }, nightY, Blue, 1);
    label(
        viewport.nightLength, [s](double) { return 635 * s; }, nightY, Blue, 1);
    label(
        viewport.position, [s](double) { return 62 * s; }, windowY, White, 0.8);
    const double end = (retina ? 726 : 742) * s;
    // The window's end is its start plus the visible time: position 7200 with 713 pixels at zoom
    // 10 gives 14330.
    label(
        viewport.position + rect.w * viewport.zoom, [end](double width) { return end - width; }, windowY,
        White, 0.8);
}

void ProgressBar::drawTimeIndicator(const GraphUtil& util) const {
    GraphCanvas& canvas = *util.canvas();
    const gl::GLRect& rect = viewport.graphRect;
    // A negative touch time means there is none to show. The negated test also stops on a NaN
    // zoom, ahead of the division.
    if (!timeIndicatorShown || touchTime < 0 || !(viewport.zoom > 0))
        return;
    const double offset = (touchTime - viewport.position) / viewport.zoom;
    // Converted to pixels from the rectangle's left edge: a touch at 7400 with position 7200 and
    // zoom 10 gives 20. Times off screen draw nothing, and neither does NaN.
    if (!(offset >= 1 && offset < rect.w))
        return;
    const std::int32_t ix = std::int32_t(offset);
    // Centred on the whole pixel and stretched to the rectangle's height. If the atlas lacks the
    // line, the time below is still drawn.
    if (const gl::GLRect* line = canvas.sprite("timeline"))
        canvas.drawSprite("timeline", at(rect.x + ix - line->w / 2, rect.y), line->w, rect.h, White);
    const std::string text = GraphUtil::getHourLabel(nightStart + touchTime, gmtOffset);
    const double width = std::trunc(canvas.textWidth(text, 1));
    canvas.drawText(text, at(rect.x + ix + 7 * scale - width / 2, rect.y + rect.h - 19 * scale), 0.7, Black);
}

} // namespace orvelle
