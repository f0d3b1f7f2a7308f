#pragma once

#include <optional>
#include <string>

namespace orvelle {

// Local "YYYY-MM-DD HH:MM:SS" text in the local zone (whole seconds), and the moment such
// text names (nothing when it is not such text).
std::string localDateText(double absoluteTime);
std::optional<double> parseLocalDate(const std::string& text);

} // namespace orvelle
