#pragma once

#include "platform/ui/Geometry.h"

namespace ui {

// The display the program shows on: its size in points and its scale (pixels per point,
// 1 or 2). Images named from the bundle pick their "@2x" file by this scale. Set once by
// the application at start; main thread only.
class Screen {
public:
    static Screen& main();

    double scale() const { return m_scale; }
    void setScale(double scale);
    Rect bounds() const { return m_bounds; }
    void setBounds(const Rect& bounds) { m_bounds = bounds; }

private:
    double m_scale = 1;
    Rect m_bounds{0, 0, 1024, 768};
};

} // namespace ui
