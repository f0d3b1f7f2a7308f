#include "history/graph/AreaFill.h"

#include <algorithm>

namespace orvelle {

namespace {

// A level of the skyline under construction: filled from x to the current column at top.
struct Level {
    double x = 0;
    double top = 0;
};

} // namespace

std::vector<GraphCanvas::Corners> areaFill(const std::vector<FillColumn>& columns, double baseline,
                                           double z) {
    std::vector<GraphCanvas::Corners> quads;
    const auto quad = [&quads, z](double left, double leftBottom, double leftTop, double right,
                                  double rightBottom, double rightTop) {
        quads.push_back(
            {{{left, leftBottom, z}, {left, leftTop, z}, {right, rightBottom, z}, {right, rightTop, z}}});
    };
    // The skyline rises from left to right; lowering it to top at x closes the rectangles of
    // every level above top and returns where the level at top then starts.
    std::vector<Level> skyline;
    const auto below = [&skyline, baseline] { return skyline.empty() ? baseline : skyline.back().top; };
    const auto lower = [&](double x, double top) {
        double start = x;
        while (!skyline.empty() && skyline.back().top > top) {
            const Level level = skyline.back();
            skyline.pop_back();
            const double bottom = std::max(top, below());
            quad(level.x, bottom, level.top, x, bottom, level.top);
            start = level.x;
        }
        return start;
    };
    for (const FillColumn& column : columns) {
        const double common = std::max(baseline, std::min(column.leftTop, column.rightTop));
        const double start = lower(column.left, common);
        if (common > below())
            skyline.push_back({start, common});
        if (column.leftTop != column.rightTop)
            quad(column.left, common, std::max(common, column.leftTop), column.right, common,
                 std::max(common, column.rightTop));
    }
    if (!columns.empty())
        lower(columns.back().right, baseline);
    return quads;
}

} // namespace orvelle
