#pragma once

#include "history/graph/GraphCanvas.h"

#include <vector>

namespace orvelle {

// One column of a filled series: from left to right (pixels), the outline going from leftTop
// to rightTop, filled down to the baseline.
struct FillColumn {
    double left = 0;
    double right = 0;
    double leftTop = 0;
    double rightTop = 0;
};

// Quads (corners A, B, C, D as GraphCanvas draws them) at depth z that cover exactly the area
// under adjacent columns (each one's right is the next one's left) down to baseline, every
// point once, with as few large quads as the outline allows: the columns' common part as wide
// rectangles stacked where the outline dips, and each column's slope above them as a triangle
// (a quad with two corners the same). They share the columns' corners and heights, so a
// rasteriser covers the same pixels as with one quad per column, while it bins far fewer and
// smaller primitives.
std::vector<GraphCanvas::Corners> areaFill(const std::vector<FillColumn>& columns, double baseline, double z);

} // namespace orvelle
