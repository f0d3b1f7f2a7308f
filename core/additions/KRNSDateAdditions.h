#pragma once

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>

namespace orvelle {

// Calendar arithmetic and formatting on moments, shared by the maker's components. Each
// operation uses a new Gregorian calendar in the local time zone and the user's locale; "the
// day date" is midnight of the moment's local day. The operations on a moment take it as
// `receiver`; those that make a moment give nullopt when the calendar cannot represent it.
// They keep no state and are safe from any thread.
class KRNSDateAdditions {
public:
    using Date = foundation::Date;
    using Style = foundation::DateFormatter::Style;

    static std::optional<Date> dayDate(Date receiver);
    // The day date n days later (or earlier): 31 December 18:45 + 1 is 1 January 00:00.
    static std::optional<Date> dayDateByAddingNumberOfDays(Date receiver, int days);
    // The same day n days later at the receiver's hour (minutes and seconds dropped).
    static std::optional<Date> fullDateByAddingNumberOfDays(Date receiver, int days);
    static std::optional<Date> dayDateByAddingNumberOfMonths(Date receiver, int months);
    static std::optional<Date> dayDateByAddingNumberOfYears(Date receiver, int years);
    // The day date at the given hour.
    static std::optional<Date> dateWithSettedHour(Date receiver, int hour);

    // The first day of the receiver's week of the year, at midnight.
    static std::optional<Date> weekDate(Date receiver);
    // The first day of the week n weeks on, at the receiver's hour.
    static std::optional<Date> dateByAddingNumberOfWeeks(Date receiver, int weeks);
    // The moment (receiver − date) + 604800 seconds after 1 January 1970.
    static Date weekDateFromDate(Date receiver, Date date);
    // The receiver's week of the year as text ("w").
    static std::string weekStringDate(Date receiver);

    // The receiver's hour and minute on 1 January 1970.
    static std::optional<Date> timeDate(Date receiver);
    // The receiver's day date at time's hour, minute and second.
    static std::optional<Date> dateWithTime(Date receiver, Date time);
    // day's day date at time's hour and minute.
    static std::optional<Date> dateFromComponentsDayPart(Date day, Date time);

    // "yyyy-MM-dd HH:mm:ss" in local time, with Western digits whatever the locale.
    static std::string sqlDate(Date receiver);
    // The receiver in the user's locale by a date style alone, or a time style alone.
    static std::string dayStringWithStyle(Date receiver, Style style);
    static std::string timeStringWithStyle(Date receiver, Style style);

    // The receiver's seconds since 1970 as a duration "[-]HH:MM" (hours not capped, seconds
    // dropped): −3725 gives "-01:02", 45 000 gives "12:30".
    static std::string durationString(Date receiver);

    // Whole years from the receiver to now (an age in years).
    static int yearsBeforeNow(Date receiver);
    // Calendar days from date's day to the receiver's day (negative when the receiver is
    // earlier), whatever daylight saving time does in between.
    static int numberOfDaysSinceDate(Date receiver, Date date);
    // The weekday with Monday 1 … Sunday 7.
    static int weekDayNumber(Date receiver);
    // The number of days of the month of date.
    static int numberOfDaysInMonth(Date date);
    // The day of the month.
    static int numberOfDay(Date receiver);
};

} // namespace orvelle
