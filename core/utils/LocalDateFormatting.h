#pragma once

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Value.h"

#include <string>
#include <string_view>

namespace orvelle {

// Dates in the user's locale and the local time zone, for code that formats many of them (a
// list of nights): the ICU formatters, one per pattern, and a Gregorian calendar are kept per
// thread and made again only when the locale or the zone has changed since the last call.
// Safe from any thread.
class LocalDateFormatting {
public:
    // The moment as text by an ICU pattern ("LLLL yyyy", "H:mm").
    static std::string format(foundation::Date date, std::string_view pattern);
    // Every calendar part of the moment (see foundation::Calendar::components).
    static foundation::DateComponents components(foundation::Date date);
    // The local zone's offset from GMT in seconds at that moment.
    static int secondsFromGMT(foundation::Date date);
};

} // namespace orvelle
