/*
 * Draws the visible stretch of a series as lines and filled quads. drawData picks the level for
 * the zoom, finds the pairs in view with visiblePairs and fills one Layout, from which the drawing
 * functions take positions and heights. drawFilled and drawOutline walk it with forEachRun, whose
 * callback draws a run and hands back where the next one begins. A missing level or an empty
 * window ends drawData before anything is drawn.
 */
#include "history/graph/SeriesDrawing.h"

#include "history/graph/AreaFill.h"
#include "history/graph/GraphUtil.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace orvelle {

namespace {

constexpr gl::GLColor HatchColor{0xff, 0xff, 0xff, 0x80};

struct Layout {
    const GraphItem* level = nullptr;
    PairWindow window;
    double x0 = 0;
    double step = 0;
    gl::GLRect rect;

    double x(std::int32_t i) const { return x0 + i * step; }
    // A pair is two neighbouring values and the second is its maximum, so pair 3 reads index 7.
    std::uint8_t maximum(std::int32_t i) const { return level->pairs[std::size_t(2 * i + 1)]; }
    std::int32_t height(std::int32_t i) const {
        // The product is taken in 64 bits so that a tall rect cannot overflow it. Dividing by 256
        // keeps the largest maximum just under the top: with rect.h 200, 128 gives 100 and 255
        // gives 199.
        return rect.y + std::int32_t((std::int64_t(rect.h) * maximum(i)) / 256);
    }
};

// Walks the runs of equal value from window.first: end(rx, ry, i) is called where the run
// that started at (rx, ry) ends at pair i and returns where the next run starts.
template <typename Value, typename End>
void forEachRun(const Layout& layout, Value value, End end) {
    double rx = layout.x(layout.window.first);
    std::int32_t ry = value(layout.window.first);
    for (std::int32_t i = layout.window.first + 1; i < layout.window.last; ++i) {
        const std::int32_t yi = value(i);
        // The last pair closes its run even when the value has not changed, or the tail would go
        // undrawn. For [2, 6) with values 5, 5, 7, 7, end is called at 4 and at 5. A window of one
        // pair makes no call.
        if (yi != ry || i == layout.window.last - 1) {
            rx = end(rx, ry, i, yi);
            ry = yi;
        }
    }
}

gl::Vector3Df at(double x, double y) {
    return {x, y, 100};
}

void drawFilled(const GraphData& series, const GraphUtil& util, const Layout& layout, bool slopes) {
    const gl::GLRect& rect = layout.rect;
    const double step = layout.step;
    const auto height = [&layout](std::int32_t i) { return layout.height(i); };
    // With slopes the next run begins at pair i; without them it begins one step earlier, at
    // corner, so the change of height is a vertical line.
    const auto next = [&](std::int32_t i) { return slopes ? layout.x(i) : layout.x(i) - step; };

    // Each run's flat part and slope, drawn as their common area in few large quads.
    std::vector<FillColumn> columns;
    forEachRun(layout, height, [&](double rx, std::int32_t ry, std::int32_t i, std::int32_t yi) {
        const double corner = layout.x(i) - step;
        // Pairs that differ one after the other leave their runs no flat part: only the slope.
        if (corner > rx)
            columns.push_back({rx, corner, double(ry), double(ry)});
        if (slopes)
            columns.push_back({corner, next(i), double(ry), double(yi)});
        return next(i);
    });
    for (const GraphCanvas::Corners& quad : areaFill(columns, rect.y, 100))
        util.drawRect(quad[0], quad[1], quad[2], quad[3], series.fillColor);
    forEachRun(layout, height, [&](double rx, std::int32_t ry, std::int32_t i, std::int32_t yi) {
        const double corner = layout.x(i) - step;
        util.drawLine(at(rx, ry), at(corner, ry), series.lineColor);
        util.drawLine(at(corner, ry), at(next(i), yi), series.lineColor);
        return next(i);
    });
    const auto noData = [&layout, &rect](std::int32_t i) {
        // Reduces the heights to two values, so that neighbouring pairs with data form one run
        // whatever their height; the larger value marks missing data.
        return layout.maximum(i) != 0 ? rect.y : rect.y + rect.h;
    };
    forEachRun(layout, noData, [&](double rx, std::int32_t value, std::int32_t i, std::int32_t) {
        const double corner = layout.x(i) - step;
        if (value > rect.y)
            util.drawInactiveRect(std::int32_t(rx), std::int32_t(corner), rect.y, rect.h, HatchColor);
        return corner;
    });
}

void drawOutline(const GraphData& series, const GraphUtil& util, const Layout& layout) {
    const double step = layout.step;
    forEachRun(
        layout, [&layout](std::int32_t i) { return layout.height(i); },
        [&](double rx, std::int32_t ry, std::int32_t i, std::int32_t yi) {
            const double corner = layout.x(i) - step;
            util.drawLine(at(rx, ry), at(corner, ry), series.lineColor);
            util.drawLine(at(corner, ry), at(corner, yi), series.lineColor);
            return corner;
        });
}

} // namespace

PairWindow visiblePairs(const GraphItem& level, double step, const gl::GLRect& rect, double zoom,
                        double position) {
    // The negated comparisons refuse NaN as well as zero and negative values, which the divisions
    // below could not take.
    if (!(zoom > 0) || !(step > 0))
        return {};
    // With step 2, zoom 5, position 100 and rect.w 300, first is 100 / 10 - 1 = 9 and last is (300
    // + 20) / 2 + 3 = 163.
    const double first = std::floor(position / (step * zoom) - 1);
    const double last = std::floor((rect.w + position / zoom) / step) + 3;
    PairWindow window;
    // Clamped while still a double, because converting a value outside the range of int32 is
    // undefined.
    window.first = std::int32_t(std::clamp(first, 0.0, double(level.count)));
    window.last = std::int32_t(std::clamp(last, 0.0, double(level.count)));
    return window;
}

void drawData(const GraphData& series, const GraphUtil& util, const gl::GLRect& rect, double zoom,
              double position, SeriesStyle style) {
    const GraphData::Level level = series.graphLevelForZoom(zoom);
    if (!level.item)
        return;
    Layout layout;
    layout.level = level.item;
    layout.step = level.step;
    layout.rect = rect;
    layout.window = visiblePairs(*level.item, level.step, rect, zoom, position);
    if (layout.window.first >= layout.window.last)
        return;
    layout.x0 = std::trunc(rect.x - position / zoom);
    if (style == SeriesStyle::Outline)
        drawOutline(series, util, layout);
    else
        drawFilled(series, util, layout, style == SeriesStyle::FilledSlopes);
}

} // namespace orvelle
