#pragma once

#include <compare>

namespace ui {

// A row of a table, or a row of a picker's component: the section (component) and the row
// inside it, both counted from 0.
struct IndexPath {
    int section = 0;
    int row = 0;
    auto operator<=>(const IndexPath&) const = default;
};

} // namespace ui
