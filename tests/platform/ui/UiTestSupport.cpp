/*
 * Compares colours channel by channel, alpha included; a difference equal to the tolerance still
 * counts as near.
 */
#include "tests/platform/ui/UiTestSupport.h"

#include <cmath>

namespace ui_test {

bool near(const ui::Color& a, const ui::Color& b, double tolerance) {
    return std::abs(a.red - b.red) <= tolerance && std::abs(a.green - b.green) <= tolerance &&
           std::abs(a.blue - b.blue) <= tolerance && std::abs(a.alpha - b.alpha) <= tolerance;
}

} // namespace ui_test
