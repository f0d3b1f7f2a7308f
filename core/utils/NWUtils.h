#pragma once

#include "platform/foundation/Value.h"

#include <string>

namespace orvelle {

// Small helpers shared by the screens. Main thread.
class NWUtils {
public:
    // The moment's local time of day as the user set the clock: "H:mm" ("7:05", "19:05") when
    // "Clocks24hMode" is on, else "12:05 am", "1:07 pm" and the like.
    static std::string timeFormattedStringFromDate(foundation::Date date);
};

} // namespace orvelle
