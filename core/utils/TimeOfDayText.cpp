/*
 * Writes a time of day, by locale-aware pattern for the 24-hour clock and by hand, with fixed
 * English am and pm, for the 12-hour one.
 */
#include "core/utils/TimeOfDayText.h"

#include "core/utils/LocalDateFormatting.h"

#include <fmt/format.h>

namespace orvelle {

std::string timeOfDayText(foundation::Date date, bool clocks24h) {
    LocalDateFormatting formatting;
    if (clocks24h)
        return formatting.format(date, "H:mm");
    foundation::DateComponents parts = formatting.components(date);
    int hour = parts.hour.value_or(0) % 24;
    int minute = parts.minute.value_or(0);
    if (hour == 0)
        return fmt::format("12:{:02} am", minute);
    if (hour < 12)
        return fmt::format("{}:{:02} am", hour, minute);
    if (hour == 12)
        return fmt::format("12:{:02} pm", minute);
    // Hours 13 to 23 remain: 19:05 gives 19 - 12, "7:05 pm".
    return fmt::format("{}:{:02} pm", hour - 12, minute);
}

} // namespace orvelle
