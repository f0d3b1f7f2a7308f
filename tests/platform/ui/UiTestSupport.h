#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <filesystem>
#include <memory>
#include <string>

namespace ui_test {

// Compares image with the snapshot tests/fixtures/ui/<name>.png: same size, and every
// channel of every pixel within tolerance (0-255). With ORVELLE_UPDATE_SNAPSHOTS=1 the
// snapshot is written instead. Returns a description of the first difference, or "".
std::string compareWithSnapshot(const ui::Image& image, const std::string& name, int tolerance = 24,
                                double allowedFraction = 0.01);

// Whether two colours are within tolerance (0-1) on every channel.
bool near(const ui::Color& a, const ui::Color& b, double tolerance = 0.03);

} // namespace ui_test
