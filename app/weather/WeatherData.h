#pragma once

#include "app/weather/WeatherItem.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <vector>

namespace orvelle {

// One day of the forecast: its moments in the reply's order. Items are shared with whoever
// asked for them, so that a screen may keep one past the next parse.
struct WeatherData {
    foundation::Date weatherDate; // the moment of the day's first item
    std::vector<std::shared_ptr<WeatherItem>> weatherItems;
};

} // namespace orvelle
