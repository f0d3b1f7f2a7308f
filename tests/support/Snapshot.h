#pragma once

#include <string>

namespace ui {
class Image;
}

namespace testing_support {

// Compares image with the snapshot tests/fixtures/<name>.png ("ui/alert"): same size, and
// every channel of every pixel within tolerance (0-255), but for allowedFraction of the
// pixels. With ORVELLE_UPDATE_SNAPSHOTS=1 the snapshot is written instead. Returns a
// description of the difference, or "".
std::string compareWithSnapshot(const ui::Image& image, const std::string& name, int tolerance = 24,
                                double allowedFraction = 0.01);

} // namespace testing_support
