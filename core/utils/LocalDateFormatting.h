#pragma once

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Value.h"

#include <string>
#include <string_view>

namespace orvelle {

// Dates in the user's locale and the local time zone, for code that formats many of them (a
// list of nights). Per thread it keeps the ICU formatters, one per pattern, a Gregorian
// calendar, the parts of the last moment asked for, and the texts of patterns that show only
// calendar parts (year, month, day, weekday, hour, minute, second): such a text is made once
// for each combination of those parts' values, so a list names each month once. Everything is
// made again when the locale or the zone has changed.
//
// An object stands for the calling thread's formatting in the locale and zone in force when it
// was made: keep one for a short stretch of work on that thread (one night), not longer, so
// that a change of either is seen.
class LocalDateFormatting {
public:
    LocalDateFormatting();
    LocalDateFormatting(const LocalDateFormatting&) = delete;
    LocalDateFormatting& operator=(const LocalDateFormatting&) = delete;

    // The moment as text by an ICU pattern ("LLLL yyyy", "H:mm").
    std::string format(foundation::Date date, std::string_view pattern);
    // Every calendar part of the moment (see foundation::Calendar::components).
    foundation::DateComponents components(foundation::Date date);
    // The local zone's offset from GMT in seconds at that moment.
    int secondsFromGMT(foundation::Date date);

private:
    struct Kept;
    static Kept& current();
    const foundation::DateComponents& partsOf(foundation::Date date);

    Kept& m_kept;
};

} // namespace orvelle
