#pragma once

#include "platform/foundation/Value.h"

#include <string>

namespace orvelle {

// The moment's local time of day as the user set the clock: "H:mm" ("7:05", "19:05") on the
// 24-hour clock, else "12:05 am", "1:07 pm" and the like. Any thread.
std::string timeOfDayText(foundation::Date date, bool clocks24h);

} // namespace orvelle
