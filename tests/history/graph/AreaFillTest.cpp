#include "history/graph/AreaFill.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <vector>

namespace {

using orvelle::FillColumn;
using orvelle::GraphCanvas;

constexpr double Baseline = 72;

// Whether p lies strictly inside the triangle a, b, c (a triangle without area holds nothing).
bool inside(const gl::Vector3Df& p, const gl::Vector3Df& a, const gl::Vector3Df& b, const gl::Vector3Df& c) {
    const auto cross = [](const gl::Vector3Df& o, const gl::Vector3Df& u, const gl::Vector3Df& v) {
        return (u.x - o.x) * (v.y - o.y) - (u.y - o.y) * (v.x - o.x);
    };
    const double area = cross(a, b, c);
    if (area == 0)
        return false;
    const double u = cross(a, b, p) / area, v = cross(b, c, p) / area, w = cross(c, a, p) / area;
    return u > 0 && v > 0 && w > 0;
}

// How many of the quads' triangles (C, B, A) and (B, C, D) hold p.
int coverage(const std::vector<GraphCanvas::Corners>& quads, const gl::Vector3Df& p) {
    int count = 0;
    for (const GraphCanvas::Corners& q : quads)
        count += int(inside(p, q[2], q[1], q[0])) + int(inside(p, q[1], q[2], q[3]));
    return count;
}

// Whether p lies under the columns' outline, above the baseline.
bool underOutline(const std::vector<FillColumn>& columns, const gl::Vector3Df& p) {
    for (const FillColumn& column : columns)
        if (p.x > column.left && p.x < column.right) {
            const double t = (p.x - column.left) / (column.right - column.left);
            return p.y > Baseline && p.y < column.leftTop + t * (column.rightTop - column.leftTop);
        }
    return false;
}

// Columns from outline heights at x = 36, 36 + step, ...: flat where two heights repeat.
std::vector<FillColumn> outline(const std::vector<double>& tops, double step = 4.4) {
    std::vector<FillColumn> columns;
    for (std::size_t i = 0; i + 1 < tops.size(); ++i)
        columns.push_back({36 + double(i) * step, 36 + double(i + 1) * step, tops[i], tops[i + 1]});
    return columns;
}

TEST(AreaFillTest, CoversTheAreaUnderTheOutlineExactlyOnce) {
    const std::vector<std::vector<double>> cases = {
        {372, 372},                                    // flat
        {100, 140, 200, 260, 672},                     // rising
        {672, 500, 300, 90},                           // falling
        {660, 664, 120, 650, 672, 668, 660},           // a deep dip near the top
        {300, 72, 72, 72, 500, 72},                    // no data between spikes
        {200, 200, 400, 400, 150, 150, 600, 600, 100}, // steps and slopes mixed
        {672, 671, 670, 669, 80, 669, 670, 671, 672},  // a narrow valley in a plateau
        {90, 600, 95, 610, 92, 620, 91, 630, 90, 640}, // a saw of spikes
    };
    for (const std::vector<double>& tops : cases) {
        SCOPED_TRACE(::testing::PrintToString(tops));
        const std::vector<FillColumn> columns = outline(tops);
        const std::vector<GraphCanvas::Corners> quads = orvelle::areaFill(columns, Baseline, 100);
        for (const GraphCanvas::Corners& quad : quads)
            for (const gl::Vector3Df& corner : quad)
                EXPECT_EQ(corner.z, 100);
        // Points off every edge, across and around the area.
        const double right = columns.back().right;
        int wrong = 0;
        for (double x = 30.0123; x < right + 6; x += 0.2371)
            for (double y = Baseline - 5.0071; y < 680; y += 1.3133) {
                const gl::Vector3Df p{x, y, 0};
                wrong += coverage(quads, p) != int(underOutline(columns, p));
            }
        EXPECT_EQ(wrong, 0);
    }
}

TEST(AreaFillTest, TheCommonPartIsOneRectangleAcrossTheColumns) {
    // A series close to its top: one rectangle from the baseline to its lowest point spans it all,
    // and what stands above stays within the few pixels the outline varies.
    const std::vector<double> tops = {668, 670, 665, 671, 672, 666, 669, 667, 672, 670};
    const std::vector<FillColumn> columns = outline(tops);
    const std::vector<GraphCanvas::Corners> quads = orvelle::areaFill(columns, Baseline, 100);
    const auto fromBaseline = std::count_if(quads.begin(), quads.end(), [](const GraphCanvas::Corners& q) {
        return q[0].y == Baseline || q[2].y == Baseline;
    });
    EXPECT_EQ(fromBaseline, 1);
    for (const GraphCanvas::Corners& quad : quads) {
        if (quad[0].y != Baseline)
            EXPECT_GE(quad[0].y, 665);
        else
            EXPECT_EQ(quad[1].y, 665);
    }
    const auto whole = std::find_if(quads.begin(), quads.end(),
                                    [](const GraphCanvas::Corners& q) { return q[0].y == Baseline; });
    ASSERT_NE(whole, quads.end());
    EXPECT_EQ((*whole)[0].x, columns.front().left);
    EXPECT_EQ((*whole)[3].x, columns.back().right);
}

TEST(AreaFillTest, NoColumnsNoQuads) {
    EXPECT_TRUE(orvelle::areaFill({}, Baseline, 100).empty());
    // All at the baseline: nothing to fill.
    EXPECT_TRUE(orvelle::areaFill(outline({72, 72, 72}), Baseline, 100).empty());
}

} // namespace
