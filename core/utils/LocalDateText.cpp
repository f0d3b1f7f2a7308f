/*
 * Converts moments to local text and back through one shared formatter set-up, so both directions
 * agree on pattern and zone.
 */
#include "core/utils/LocalDateText.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/TimeZone.h"

#include <cmath>

namespace orvelle {
namespace {

// The fixed POSIX locale keeps the user's regional settings from altering the text.
foundation::DateFormatter localFormatter() {
    return foundation::DateFormatter("yyyy-MM-dd HH:mm:ss", "en_US_POSIX", foundation::TimeZone::local());
}

} // namespace

std::string localDateText(double absoluteTime) {
    // Rounds down, also below zero: -0.5 becomes -1.
    return localFormatter().format(foundation::Date{std::floor(absoluteTime)});
}

std::optional<double> parseLocalDate(const std::string& text) {
    auto date = localFormatter().parse(text);
    if (!date)
        return std::nullopt;
    return date->absoluteTime;
}

} // namespace orvelle
