#pragma once

#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "platform/foundation/Value.h"

#include <memory>
#include <optional>
#include <string>

namespace foundation {

// The parts of a moment in one calendar and zone; a part that is not set is nullopt.
struct DateComponents {
    std::optional<int> era{}; // 1 for the years of the common era
    std::optional<int> year{};
    std::optional<int> month{}; // 1 January … 12 December
    std::optional<int> day{};   // of the month, from 1
    std::optional<int> hour{};  // 0 … 23
    std::optional<int> minute{};
    std::optional<int> second{};
    std::optional<int> weekday{};           // 1 Sunday … 7 Saturday
    std::optional<int> weekdayOrdinal{};    // 2 for the second Tuesday of the month
    std::optional<int> weekOfYear{};        // by the locale's rules for the first week
    std::optional<int> weekOfMonth{};       // likewise
    std::optional<int> yearForWeekOfYear{}; // the year that week of year belongs to

    bool operator==(const DateComponents&) const = default;
};

// The Gregorian calendar in one time zone, with the week rules (first weekday, days of the
// first week) of one locale. Safe to use from several threads at once.
class Calendar {
public:
    explicit Calendar(TimeZone zone = TimeZone::local(), const std::string& locale = Locale::current());
    ~Calendar();
    Calendar(const Calendar& other);
    Calendar& operator=(const Calendar& other);

    const TimeZone& timeZone() const { return m_zone; }

    // Every part of the moment (whole seconds; fractions are dropped).
    DateComponents components(Date date) const;
    // The moment the parts name. Parts out of range carry over (day 32 of January is
    // 1 February, hour 24 the next day's midnight); parts not set take their lowest value
    // from 1 January 1970 00:00:00. A local time that a change to summer time skips counts
    // in the offset before the change; one that the change back repeats is its first
    // occurrence. Nullopt when the parts name no representable moment.
    std::optional<Date> date(const DateComponents& components) const;
    // The moment after adding each part that is set, largest first (years, months, weeks of
    // year, days, hours, minutes, seconds): a day is a calendar day, so 1 day after 12:00 is
    // 12:00 the next day whatever daylight saving does; a month keeps the day when it can
    // (31 January + 1 month is the last of February). Other parts are ignored.
    std::optional<Date> dateByAdding(const DateComponents& amounts, Date date) const;
    // The first moment of the moment's day (its midnight, or the first hour after a skip).
    Date startOfDay(Date date) const;
    // The number of days of the moment's month.
    int numberOfDaysInMonth(Date date) const;

private:
    struct Impl;

    TimeZone m_zone;
    std::unique_ptr<Impl> m_impl;
};

} // namespace foundation
