#pragma once

#include <cstdint>

namespace foundation {
class Calendar;
}

namespace orvelle {

// The moment a night started at `now` (absolute time) rings at the latest: today's local
// date at the wake time ("WakeUpTime", minutes after midnight, read on the wall clock of the
// calendar's zone), or the next calendar day's when that has passed. The fraction of the
// start's second is kept, so that a start within the wake time's own second (07:30:00.4 for
// 07:30) gives that very moment and rings at once. Counting on the calendar keeps the wake
// time right on nights when daylight saving time begins or ends.
double alarmMoment(double now, std::int64_t wakeUpMinutes, const foundation::Calendar& calendar);

} // namespace orvelle
