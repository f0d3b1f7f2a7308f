#pragma once

#include "platform/foundation/Clock.h"
#include "platform/foundation/Value.h"

#include <ctime>

namespace testing_support {

// The moment of a UTC date and time, computed by libc so that the calendar code under test is
// not its own oracle.
inline foundation::Date utcDate(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
    std::tm parts{};
    parts.tm_year = year - 1900;
    parts.tm_mon = month - 1;
    parts.tm_mday = day;
    parts.tm_hour = hour;
    parts.tm_min = minute;
    parts.tm_sec = second;
    return foundation::Date{foundation::Clock::absoluteTime(double(timegm(&parts)))};
}

} // namespace testing_support
