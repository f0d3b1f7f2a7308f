#pragma once

#include <ostream>
#include <span>
#include <string>

namespace orvelle {

inline constexpr const char* chartUsage = "chart FOLDER --out FILE.png [--mode 0|1|2|3] [--scale 1|2] "
                                          "[--zoom SECONDS-PER-PIXEL] [--position SECONDS]";

// orvelle-history chart FOLDER --out FILE.png ...: one frame of the night graph of a night
// folder, 748 x 383 points at the scale, written as an RGBA PNG. Returns the exit status (0
// written, 1 failed, 2 misused).
int runChartCommand(std::span<const std::string> arguments, std::ostream& out, std::ostream& err);

} // namespace orvelle
