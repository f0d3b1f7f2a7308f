/*
 * Splits a moment into calendar components, keeps or changes some of them, and has the calendar
 * assemble a new moment from the rest. The day-based operations share fromDayComponents, which
 * starts from year, month and day alone and lets a small callback fill in or move parts; the week
 * and time-of-day operations choose their own parts. Added amounts pass through sum first, so an
 * int overflow ends as nullopt before the calendar is asked. The text functions go through a
 * DateFormatter, and the counting ones compare components or midnights.
 */
#include "core/additions/KRNSDateAdditions.h"

#include "platform/foundation/Calendar.h"
#include "platform/foundation/Clock.h"

#include <fmt/format.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace orvelle {
namespace {

using foundation::Calendar;
using foundation::DateComponents;

// The moment of the receiver's day components (year, month, day) after `adjust` changed them;
// adjust sees every component of the receiver and answers false when a part overflows.
template <typename Adjust>
std::optional<foundation::Date> fromDayComponents(foundation::Date receiver, Adjust adjust) {
    Calendar calendar;
    DateComponents all = calendar.components(receiver);
    // The hour, minute and second stay unset here, and the calendar takes unset time parts as
    // zero. The result is therefore midnight unless adjust fills them in.
    DateComponents day{.year = all.year, .month = all.month, .day = all.day};
    // adjust changes day in place and may read all for the parts that were dropped, as
    // fullDateByAddingNumberOfDays does with the hour.
    if (!adjust(day, all))
        return std::nullopt;
    return calendar.date(day);
}

// Adds to a part that may be large without overflowing int: ICU takes int parts.
std::optional<int> sum(std::optional<int> part, int amount) {
    // Widened before the addition, because overflowing an int is undefined: 2147483647 + 1 becomes
    // 2147483648 here and the range test below turns it away. A missing part counts as 0.
    std::int64_t total = std::int64_t(part.value_or(0)) + amount;
    if (total > INT32_MAX || total < INT32_MIN)
        return std::nullopt;
    return int(total);
}

// day's day date at time's hour and minute, and second when asked.
std::optional<foundation::Date> atClockTimeOf(foundation::Date day, foundation::Date time, bool withSeconds) {
    // Read once, in the same kind of calendar that fromDayComponents uses, so the hour and minute
    // copied below are local clock readings and not offsets in seconds.
    DateComponents clock = Calendar().components(time);
    return fromDayComponents(day, [&](DateComponents& parts, const DateComponents&) {
        parts.hour = clock.hour;
        parts.minute = clock.minute;
        // Without this the second stays unset: a time of 18:45:30 gives 18:45:00.
        if (withSeconds)
            parts.second = clock.second;
        return true;
    });
}

std::string formatted(foundation::Date receiver, foundation::DateFormatter::Style dateStyle,
                      foundation::DateFormatter::Style timeStyle) {
    foundation::DateFormatter formatter;
    formatter.setDateStyle(dateStyle);
    formatter.setTimeStyle(timeStyle);
    return formatter.format(receiver);
}

} // namespace

std::optional<foundation::Date> KRNSDateAdditions::dayDate(Date receiver) {
    return fromDayComponents(receiver, [](DateComponents&, const DateComponents&) { return true; });
}

std::optional<foundation::Date> KRNSDateAdditions::dayDateByAddingNumberOfDays(Date receiver, int days) {
    return fromDayComponents(receiver, [&](DateComponents& day, const DateComponents&) {
        // The day number may leave its month: 31 December + 1 asks for day 32 of month 12, and the
        // calendar carries it into January. Negative amounts work the same way downwards.
        day.day = sum(day.day, days);
        return day.day.has_value();
    });
}

std::optional<foundation::Date> KRNSDateAdditions::fullDateByAddingNumberOfDays(Date receiver, int days) {
    return fromDayComponents(receiver, [&](DateComponents& day, const DateComponents& all) {
        day.day = sum(day.day, days);
        // Taken from all because day starts without an hour; the minute and second are left unset
        // on purpose of the rounding down to the hour.
        day.hour = all.hour;
        return day.day.has_value();
    });
}

std::optional<foundation::Date> KRNSDateAdditions::dayDateByAddingNumberOfMonths(Date receiver, int months) {
    return fromDayComponents(receiver, [&](DateComponents& day, const DateComponents&) {
        // Only the month number moves, so November + 3 asks for month 14 of the same year and the
        // carry into the next year is the calendar's work. The day number is passed on unchanged.
        day.month = sum(day.month, months);
        return day.month.has_value();
    });
}

std::optional<foundation::Date> KRNSDateAdditions::dayDateByAddingNumberOfYears(Date receiver, int years) {
    return fromDayComponents(receiver, [&](DateComponents& day, const DateComponents&) {
        day.year = sum(day.year, years);
        return day.year.has_value();
    });
}

std::optional<foundation::Date> KRNSDateAdditions::dateWithSettedHour(Date receiver, int hour) {
    return fromDayComponents(receiver, [&](DateComponents& day, const DateComponents&) {
        // The hour is handed over unchecked; what a value outside 0 to 23 means is left to the
        // calendar.
        day.hour = hour;
        return true;
    });
}

std::optional<foundation::Date> KRNSDateAdditions::weekDate(Date receiver) {
    Calendar calendar;
    DateComponents all = calendar.components(receiver);
    // No day or weekday accompanies the week number, so the week alone decides the date and
    // resolves to its first day.
    return calendar.date({.year = all.year, .month = all.month, .weekOfYear = all.weekOfYear});
}

std::optional<foundation::Date> KRNSDateAdditions::dateByAddingNumberOfWeeks(Date receiver, int weeks) {
    Calendar calendar;
    DateComponents all = calendar.components(receiver);
    auto week = sum(all.weekOfYear, weeks);
    if (!week)
        return std::nullopt;
    return calendar.date({.year = all.year, .month = all.month, .hour = all.hour, .weekOfYear = week});
}

foundation::Date KRNSDateAdditions::weekDateFromDate(Date receiver, Date date) {
    // The difference is a plain number of seconds, and 604800 is 7 × 86400, one week. The sum is
    // then read as seconds since 1970 and converted to Date's own time scale, so two equal moments
    // give 8 January 1970, 00:00 UTC.
    double interval = receiver.absoluteTime - date.absoluteTime;
    return Date{foundation::Clock::absoluteTime(interval + 604800)};
}

std::string KRNSDateAdditions::weekStringDate(Date receiver) {
    return foundation::DateFormatter("w").format(receiver);
}

std::optional<foundation::Date> KRNSDateAdditions::timeDate(Date receiver) {
    Calendar calendar;
    DateComponents all = calendar.components(receiver);
    // With the date parts dropped, 14:05:10 on one day and 14:05:50 on another give the same
    // moment, which lets times of day be compared.
    return calendar.date({.hour = all.hour, .minute = all.minute});
}

std::optional<foundation::Date> KRNSDateAdditions::dateWithTime(Date receiver, Date time) {
    return atClockTimeOf(receiver, time, true);
}

std::optional<foundation::Date> KRNSDateAdditions::dateFromComponentsDayPart(Date day, Date time) {
    return atClockTimeOf(day, time, false);
}

std::string KRNSDateAdditions::sqlDate(Date receiver) {
    return foundation::DateFormatter("yyyy-MM-dd HH:mm:ss", "en_US_POSIX").format(receiver);
}

std::string KRNSDateAdditions::dayStringWithStyle(Date receiver, Style style) {
    return formatted(receiver, style, Style::None);
}

std::string KRNSDateAdditions::timeStringWithStyle(Date receiver, Style style) {
    return formatted(receiver, Style::None, style);
}

std::string KRNSDateAdditions::durationString(Date receiver) {
    double seconds = foundation::Clock::unixTime(receiver.absoluteTime);
    // Whole seconds of the magnitude; the sign is written on its own.
    double magnitude = std::trunc(std::fabs(seconds));
    // Converting a double beyond the 64-bit range is undefined, so huge magnitudes are capped just
    // before that limit.
    std::int64_t whole = magnitude >= 9.2e18 ? INT64_MAX : std::int64_t(magnitude);
    std::int64_t hours = whole / 3600;
    // For 360 300 seconds, hours is 100 and the remainder 300 gives 5 minutes: "100:05".
    std::int64_t minutes = whole % 3600 / 60;
    return fmt::format("{}{}{}:{}{}", seconds < 0 ? "-" : "", hours < 10 ? "0" : "", hours,
                       minutes < 10 ? "0" : "", minutes);
}

int KRNSDateAdditions::yearsBeforeNow(Date receiver) {
    Calendar calendar;
    DateComponents then = calendar.components(receiver);
    DateComponents now = calendar.components(Date{foundation::Clock::shared().now()});
    // The plain difference of the years is one too many until the anniversary is reached: from 20
    // August 1990 to 5 March 2024 it is 34, and the later month lowers it to 33. On the
    // anniversary itself nothing is taken off.
    int years = now.year.value_or(0) - then.year.value_or(0);
    if (then.month > now.month || (then.month == now.month && then.day > now.day))
        --years;
    return years;
}

int KRNSDateAdditions::numberOfDaysSinceDate(Date receiver, Date date) {
    // Both moments are moved to midnight first, so that 23:50 and 00:10 the next morning count as
    // one day apart although only 20 minutes lie between them.
    auto from = dayDate(date);
    auto to = dayDate(receiver);
    // A day that the calendar cannot represent gives 0, the same answer as two moments on one day.
    if (!from || !to)
        return 0;
    // Two midnights lie whole days apart give or take a daylight saving shift: rounding, not
    // truncating, counts a 23-hour day as a day.
    return int(std::lround((to->absoluteTime - from->absoluteTime) / 86400.0));
}

int KRNSDateAdditions::weekDayNumber(Date receiver) {
    int weekday = Calendar().components(receiver).weekday.value_or(1); // 1 Sunday … 7 Saturday
    // Turns a week that starts on Sunday into one that starts on Monday: Sunday 1 gives 6 % 7 + 1
    // = 7, Monday 2 gives 7 % 7 + 1 = 1, Saturday 7 gives 12 % 7 + 1 = 6.
    return (weekday + 5) % 7 + 1;
}

int KRNSDateAdditions::numberOfDaysInMonth(Date date) {
    return Calendar().numberOfDaysInMonth(date);
}

int KRNSDateAdditions::numberOfDay(Date receiver) {
    // Days of the month start at 1, so 0 can only mean that the calendar gave no day.
    return Calendar().components(receiver).day.value_or(0);
}

} // namespace orvelle
