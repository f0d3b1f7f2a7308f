#pragma once

#include "platform/ui/Color.h"
#include "platform/ui/Image.h"

#include <filesystem>
#include <memory>
#include <string>

namespace ui_test {

// Whether two colours are within tolerance (0-1) on every channel.
bool near(const ui::Color& a, const ui::Color& b, double tolerance = 0.03);

} // namespace ui_test
