/*
 * Checks conversion between moments and calendar parts, calendar arithmetic, and day and month
 * boundaries. Expected values are given in UTC while the calendars work in a named zone, so an
 * offset error shows up as a wrong hour. Many cases sit on the Berlin clock changes of 2024, where
 * a day does not have 24 hours. The locale passed to a calendar matters as well, because it sets
 * the week rules.
 */
#include "platform/foundation/Calendar.h"

#include "tests/support/ScopedTimeZone.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using foundation::Calendar;
using foundation::Date;
using foundation::DateComponents;
using foundation::TimeZone;
using testing_support::utcDate;

// EXPECT is used because a fatal assertion needs a void function. An unknown zone is reported,
// then UTC stands in so the test can go on.
TimeZone zone(const char* name) {
    auto found = TimeZone::named(name);
    EXPECT_TRUE(found) << name;
    return found.value_or(TimeZone::utc());
}

TEST(Calendar, ComponentsOfAMoment) {
    Calendar berlin(zone("Europe/Berlin"), "de_DE");
    // Sunday 31 March 2024, 12:34:56 in Berlin (summer time, 10:34:56 UTC).
    DateComponents parts = berlin.components(Date{utcDate(2024, 3, 31, 10, 34, 56).absoluteTime + 0.75});
    EXPECT_EQ(parts.era, 1);
    EXPECT_EQ(parts.year, 2024);
    EXPECT_EQ(parts.month, 3);
    EXPECT_EQ(parts.day, 31);
    EXPECT_EQ(parts.hour, 12);
    EXPECT_EQ(parts.minute, 34);
    EXPECT_EQ(parts.second, 56);
    // Weekdays count from Sunday as 1, whatever day the locale starts its week on.
    EXPECT_EQ(parts.weekday, 1);
    // The fifth Sunday of the month, after the 3rd, 10th, 17th and 24th.
    EXPECT_EQ(parts.weekdayOrdinal, 5);
    EXPECT_EQ(parts.weekOfYear, 13); // weeks start on Monday, the first has four days
    EXPECT_EQ(parts.yearForWeekOfYear, 2024);
    // The extra 0.75 seconds are lost on the way back, since the parts used here go down to whole
    // seconds.
    EXPECT_EQ(berlin.date(parts), utcDate(2024, 3, 31, 10, 34, 56)); // every part agrees

    Calendar newYork(zone("America/New_York"), "en_US");
    parts = newYork.components(utcDate(2024, 3, 31, 10, 34, 56));
    // New York had already changed to summer time, four hours behind UTC.
    EXPECT_EQ(parts.hour, 6);
    EXPECT_EQ(parts.weekOfYear, 14); // weeks start on Sunday, the first holds 1 January

    // 30 December 2024 is in ISO week 1 of 2025.
    parts = berlin.components(utcDate(2024, 12, 30, 12));
    EXPECT_EQ(parts.weekOfYear, 1);
    EXPECT_EQ(parts.yearForWeekOfYear, 2025);
    EXPECT_EQ(parts.year, 2024);
}

TEST(Calendar, DatesFromComponentsCarryOverflowOver) {
    Calendar berlin(zone("Europe/Berlin"), "de_DE");
    struct Case {
        DateComponents components;
        Date expected;
    };
    // Parts left out take their lowest value, with 1970 as the year. Parts out of range carry
    // over: 32 January is 1 February at 00:00 in Berlin, which is 23:00 UTC on 31 January. Day 0
    // is the last day of the month before.
    const std::vector<Case> cases = {
        {{.year = 2024, .month = 3, .day = 31, .hour = 12, .minute = 34, .second = 56},
         utcDate(2024, 3, 31, 10, 34, 56)},
        {{.year = 2024, .month = 1, .day = 32}, utcDate(2024, 1, 31, 23)},
        {{.year = 2024, .month = 2, .day = 30}, utcDate(2024, 2, 29, 23)},
        {{.year = 2024, .month = 13, .day = 1}, utcDate(2024, 12, 31, 23)},
        {{.year = 2024, .month = 3, .day = 0}, utcDate(2024, 2, 28, 23)},
        {{.year = 2023, .month = 12, .day = 31, .hour = 24}, utcDate(2023, 12, 31, 23)},
        {{.year = 2024, .month = 12, .day = 31 + 1}, utcDate(2024, 12, 31, 23)},
        // 02:30 does not exist on 31 March: it counts in winter time, which is 03:30 summer time.
        {{.year = 2024, .month = 3, .day = 31, .hour = 2, .minute = 30}, utcDate(2024, 3, 31, 1, 30)},
        // 02:30 happens twice on 27 October: the first one, still in summer time.
        {{.year = 2024, .month = 10, .day = 27, .hour = 2, .minute = 30}, utcDate(2024, 10, 27, 0, 30)},
        {{.hour = 7, .minute = 15}, utcDate(1970, 1, 1, 6, 15)},
    };
    for (const auto& testCase : cases) {
        auto date = berlin.date(testCase.components);
        ASSERT_TRUE(date);
        EXPECT_EQ(date->absoluteTime, testCase.expected.absoluteTime)
            << testCase.components.year.value_or(0) << "-" << testCase.components.month.value_or(0) << "-"
            << testCase.components.day.value_or(0) << " " << testCase.components.hour.value_or(0);
    }
}

TEST(Calendar, AddingCalendarUnits) {
    Calendar berlin(zone("Europe/Berlin"), "de_DE");
    Date saturdayNoon = utcDate(2024, 3, 30, 11); // 12:00 winter time, the day before the change
    struct Case {
        DateComponents amounts;
        Date from;
        Date expected;
    };
    // Days, weeks, months and years keep the wall-clock time, while hours and minutes count
    // elapsed time. A month or year that lands on a missing day stops at the month's last one: 31
    // January plus a month is 29 February.
    const std::vector<Case> cases = {
        // A day later is 12:00 summer time: only 23 hours later.
        {{.day = 1}, saturdayNoon, utcDate(2024, 3, 31, 10)},
        {{.hour = 24}, saturdayNoon, utcDate(2024, 3, 31, 11)},
        {{.day = -1}, utcDate(2024, 3, 31, 10), saturdayNoon},
        {{.month = 1}, utcDate(2024, 1, 31, 11), utcDate(2024, 2, 29, 11)},
        {{.year = 1}, utcDate(2024, 2, 29, 11), utcDate(2025, 2, 28, 11)},
        {{.weekOfYear = 2}, saturdayNoon, utcDate(2024, 4, 13, 10)},
        {{.year = 1, .month = 1, .day = 1}, utcDate(2024, 1, 31, 11), utcDate(2025, 3, 1, 11)},
        {{.minute = 90, .second = 30}, saturdayNoon, utcDate(2024, 3, 30, 12, 30, 30)},
        {{}, saturdayNoon, saturdayNoon},
    };
    for (const auto& testCase : cases) {
        auto date = berlin.dateByAdding(testCase.amounts, testCase.from);
        ASSERT_TRUE(date);
        EXPECT_EQ(date->absoluteTime, testCase.expected.absoluteTime)
            << (testCase.expected.absoluteTime - date->absoluteTime) / 3600 << " hours off";
    }
}

TEST(Calendar, StartOfDayAndDaysInMonth) {
    Calendar berlin(zone("Europe/Berlin"), "de_DE");
    // The afternoon is in summer time but midnight was still in winter time, so the start is 23:00
    // UTC and not 22:00.
    EXPECT_EQ(berlin.startOfDay(utcDate(2024, 3, 31, 15)), utcDate(2024, 3, 30, 23));
    // Midnight is the start of its own day; one second earlier belongs to the day before.
    EXPECT_EQ(berlin.startOfDay(utcDate(2024, 3, 30, 23)), utcDate(2024, 3, 30, 23));
    EXPECT_EQ(berlin.startOfDay(utcDate(2024, 3, 30, 22, 59, 59)), utcDate(2024, 3, 29, 23));
    // São Paulo's summer time of 2018 began at midnight: the day started at 01:00.
    Calendar saoPaulo(zone("America/Sao_Paulo"), "pt_BR");
    // 01:00 in summer time, two hours behind UTC, is 03:00 UTC.
    EXPECT_EQ(saoPaulo.startOfDay(utcDate(2018, 11, 4, 15)), utcDate(2018, 11, 4, 3));

    EXPECT_EQ(berlin.numberOfDaysInMonth(utcDate(2024, 2, 10)), 29);
    EXPECT_EQ(berlin.numberOfDaysInMonth(utcDate(2023, 2, 10)), 28);
    EXPECT_EQ(berlin.numberOfDaysInMonth(utcDate(2024, 4, 30, 22, 30)), 31); // already 1 May in Berlin
}

// The alarm moment: today's date at the wake time, or tomorrow's when that has passed.
TEST(Calendar, WakeTimeOnTheNightSummerTimeBegins) {
    // This must come before the calendar, which takes the local zone when constructed without one.
    testing_support::ScopedTimeZone berlin("Europe/Berlin");
    Calendar local;                              // the local zone
    Date bedtime = utcDate(2024, 3, 30, 22, 30); // 23:30 on Saturday
    DateComponents wake = local.components(bedtime);
    wake.hour = 7;
    wake.minute = 0;
    wake.second = 0;
    Date moment = *local.date(wake);
    // 07:00 on the 30th is before the 23:30 bedtime, so the day moves on to the 31st.
    if (moment.absoluteTime < bedtime.absoluteTime) {
        // The weekday and week parts still describe Saturday; the expected result shows that year,
        // month and day decide. On a month's last day the sum overflows and carries into the next
        // month.
        wake.day = *wake.day + 1;
        moment = *local.date(wake);
    }
    EXPECT_EQ(moment, utcDate(2024, 3, 31, 5)); // 07:00 summer time, 7.5 hours of sleep
}

TEST(Calendar, CopiesAreIndependent) {
    Calendar berlin(zone("Europe/Berlin"), "de_DE");
    Calendar copy = berlin;
    // Assigning to the copy must leave the source alone: midnight UTC stays 1 o'clock in Berlin
    // and is 9 in Tokyo.
    copy = Calendar(zone("Asia/Tokyo"), "ja_JP");
    EXPECT_EQ(berlin.components(utcDate(2024, 1, 1)).hour, 1);
    EXPECT_EQ(copy.components(utcDate(2024, 1, 1)).hour, 9);
    EXPECT_EQ(copy.timeZone().identifier(), "Asia/Tokyo");
}

} // namespace
