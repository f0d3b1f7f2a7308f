/*
 * Checks calendar arithmetic and date text against fixed instants. Inputs and expected results are
 * written in UTC, while the functions under test work in the local zone, so the hour shift between
 * the two shows whether the zone and its summer time were applied. The fixture sets the zone and
 * locale before each test body, and a test may change the locale again on its way. The test of
 * ages also replaces the process-wide clock for its own duration.
 */
#include "core/additions/KRNSDateAdditions.h"

#include "platform/foundation/Clock.h"
#include "platform/foundation/SimulatedClock.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using foundation::Date;
using orvelle::KRNSDateAdditions;
using testing_support::utcDate;
using Style = foundation::DateFormatter::Style;

// Converts seconds since 1970 to the scale of Date, which counts from 2001, so that tests can give
// small round numbers.
Date unix(double seconds) {
    return Date{foundation::Clock::absoluteTime(seconds)};
}

// Every test runs in Berlin (summer time from 31 March 2024, 02:00 local) with the C locale.
class KRNSDateAdditionsTest : public ::testing::Test {
protected:
    KRNSDateAdditionsTest() : m_zone("Europe/Berlin") { m_environment.set("LC_ALL", "C.UTF-8"); }

    testing_support::ScopedTimeZone m_zone;
    testing_support::ScopedEnvironment m_environment;
};

TEST_F(KRNSDateAdditionsTest, DayDatesAndAddingDays) {
    Date newYearsEve = utcDate(2024, 12, 31, 17, 45); // 18:45 local
    // Local midnight of 31 December is 23:00 UTC on the 30th, because Berlin is one hour ahead in
    // winter. Every day date in this test is such a midnight.
    EXPECT_EQ(KRNSDateAdditions::dayDate(newYearsEve), utcDate(2024, 12, 30, 23));
    EXPECT_EQ(KRNSDateAdditions::dayDateByAddingNumberOfDays(newYearsEve, 1), utcDate(2024, 12, 31, 23));
    // 2024 has 366 days, so 365 days before 31 December is 1 January 2024, not a day in 2023.
    EXPECT_EQ(KRNSDateAdditions::dayDateByAddingNumberOfDays(newYearsEve, -365), utcDate(2023, 12, 31, 23));
    // The full date keeps the local hour but drops the minutes: 18:45 becomes 18:00 on the next
    // day, which is 17:00 UTC.
    EXPECT_EQ(KRNSDateAdditions::fullDateByAddingNumberOfDays(newYearsEve, 1), utcDate(2025, 1, 1, 17));

    // Midnights across the change to summer time: 23 hours apart.
    Date saturday = utcDate(2024, 3, 30, 11);
    EXPECT_EQ(KRNSDateAdditions::dayDateByAddingNumberOfDays(saturday, 1), utcDate(2024, 3, 30, 23));
    EXPECT_EQ(KRNSDateAdditions::dayDateByAddingNumberOfDays(saturday, 2), utcDate(2024, 3, 31, 22));
    // Noon stays noon on the local clock: 12:00 on Saturday is 11:00 UTC, 12:00 on Sunday is 10:00
    // UTC. Adding 86400 seconds would give 13:00 local instead.
    EXPECT_EQ(KRNSDateAdditions::fullDateByAddingNumberOfDays(saturday, 1), utcDate(2024, 3, 31, 10));
    // The day is taken from the local date, 22:00 on 31 March, and the hour 7 is local summer
    // time, hence 05:00 UTC.
    EXPECT_EQ(KRNSDateAdditions::dateWithSettedHour(utcDate(2024, 3, 31, 20), 7), utcDate(2024, 3, 31, 5));

    EXPECT_EQ(KRNSDateAdditions::dayDateByAddingNumberOfMonths(utcDate(2024, 1, 15, 12), 2),
              utcDate(2024, 3, 14, 23));
    // The day stays 31 and carries over: 31 January + 1 month is 2 March.
    EXPECT_EQ(KRNSDateAdditions::dayDateByAddingNumberOfMonths(utcDate(2024, 1, 31, 12), 1),
              utcDate(2024, 3, 1, 23));
    // 29 February does not exist in 2025 and carries over to 1 March, whose midnight is 23:00 UTC
    // on 28 February.
    EXPECT_EQ(KRNSDateAdditions::dayDateByAddingNumberOfYears(utcDate(2024, 2, 29, 12), 1),
              utcDate(2025, 2, 28, 23));
    // So many days reach millions of years ahead. The result is then empty rather than a wrapped
    // or clamped date.
    EXPECT_EQ(KRNSDateAdditions::dayDateByAddingNumberOfDays(saturday, INT32_MAX), std::nullopt);
}

TEST_F(KRNSDateAdditionsTest, WeeksAndTimesOfDay) {
    Date wednesday = utcDate(2024, 4, 3, 13, 20); // 15:20 local; in the C locale weeks start on Sunday
    // The week of Wednesday 3 April began on Sunday 31 March. Its midnight comes before the change
    // at 02:00, so it still has the winter offset: 23:00 UTC on the 30th.
    EXPECT_EQ(KRNSDateAdditions::weekDate(wednesday), utcDate(2024, 3, 30, 23));
    // The result is the first day of the following week, not the same weekday: Sunday 7 April,
    // with the local hour 15 kept and the 20 minutes dropped.
    EXPECT_EQ(KRNSDateAdditions::dateByAddingNumberOfWeeks(wednesday, 1), utcDate(2024, 4, 7, 13));
    EXPECT_EQ(KRNSDateAdditions::weekStringDate(wednesday), "14");
    // Plain arithmetic without a calendar: the 100 seconds between the two dates plus a week of
    // 604800 seconds.
    EXPECT_EQ(KRNSDateAdditions::weekDateFromDate(unix(1000), unix(900)), unix(604900));

    // 12:34:56 local is moved to 1 January 1970 without its seconds. Berlin was one hour ahead of
    // UTC on that day, so 12:34 there is 11:34 UTC.
    EXPECT_EQ(KRNSDateAdditions::timeDate(utcDate(2024, 3, 31, 10, 34, 56)), utcDate(1970, 1, 1, 11, 34));
    Date breakfast = utcDate(2023, 8, 1, 5, 45, 30); // 07:45:30 local
    // The day comes from the first argument and the time of day from the second. 07:45:30 was read
    // in the summer of 2023 and is written in summer time again, so both are two hours ahead of
    // UTC.
    EXPECT_EQ(KRNSDateAdditions::dateWithTime(utcDate(2024, 3, 31, 20), breakfast),
              utcDate(2024, 3, 31, 5, 45, 30));
    // Unlike dateWithTime, this one drops the seconds of the time it copies.
    EXPECT_EQ(KRNSDateAdditions::dateFromComponentsDayPart(utcDate(2024, 3, 31, 20), breakfast),
              utcDate(2024, 3, 31, 5, 45));
}

TEST_F(KRNSDateAdditionsTest, FormattedText) {
    Date afternoon = utcDate(2024, 3, 31, 10, 34, 56);
    EXPECT_EQ(KRNSDateAdditions::sqlDate(afternoon), "2024-03-31 12:34:56");
    EXPECT_EQ(KRNSDateAdditions::dayStringWithStyle(afternoon, Style::Medium), "Mar 31, 2024");
    EXPECT_EQ(KRNSDateAdditions::timeStringWithStyle(afternoon, Style::None), "");

    // The locale changes between calls in the same test, so a formatter kept from an earlier call
    // with the old locale would fail here.
    m_environment.set("LC_ALL", "de_DE.UTF-8");
    EXPECT_EQ(KRNSDateAdditions::dayStringWithStyle(afternoon, Style::Short), "31.03.24");
    EXPECT_EQ(KRNSDateAdditions::timeStringWithStyle(afternoon, Style::Short), "12:34");
    EXPECT_EQ(KRNSDateAdditions::weekStringDate(utcDate(2024, 4, 3, 13)), "14"); // ISO weeks
    // Dates for storage keep Western digits in every locale.
    m_environment.set("LC_ALL", "ar_EG.UTF-8");
    EXPECT_EQ(KRNSDateAdditions::sqlDate(afternoon), "2024-03-31 12:34:56");
}

TEST_F(KRNSDateAdditionsTest, DurationStrings) {
    // The seconds are a length of time, so neither the zone nor the 24-hour day applies: 0 is
    // 00:00 and 360000 is 100:00. Seconds are cut towards zero, as in 3725.9 = 1 h 2 min 5.9 s,
    // giving 01:02. The sign comes from the whole value, so -59 keeps its minus although hours and
    // minutes are both zero.
    const std::vector<std::pair<double, std::string>> cases = {
        {-3725, "-01:02"}, {0, "00:00"},       {59.9, "00:00"},    {3599, "00:59"}, {3725.9, "01:02"},
        {45000, "12:30"},  {360000, "100:00"}, {-36000, "-10:00"}, {-59, "-00:00"},
    };
    for (const auto& [seconds, expected] : cases)
        EXPECT_EQ(KRNSDateAdditions::durationString(unix(seconds)), expected) << seconds;
}

TEST_F(KRNSDateAdditionsTest, WeekdaysAndDaysOfMonth) {
    // Days are numbered from Monday as 1 to Sunday as 7, whatever day the locale starts its week
    // on. In UTC this instant is still Saturday, which would give 6.
    EXPECT_EQ(KRNSDateAdditions::weekDayNumber(utcDate(2024, 3, 30, 23, 30)), 7); // Sunday 00:30 local
    EXPECT_EQ(KRNSDateAdditions::weekDayNumber(utcDate(2024, 4, 1, 8)), 1);       // Monday
    EXPECT_EQ(KRNSDateAdditions::weekDayNumber(utcDate(2024, 4, 6, 8)), 6);       // Saturday
    EXPECT_EQ(KRNSDateAdditions::numberOfDay(utcDate(2024, 3, 31, 22, 30)), 1);   // 1 April 00:30 local
    EXPECT_EQ(KRNSDateAdditions::numberOfDaysInMonth(utcDate(2024, 2, 29, 23, 30)), 31); // already March
    EXPECT_EQ(KRNSDateAdditions::numberOfDaysInMonth(utcDate(2023, 2, 10)), 28);
}

TEST_F(KRNSDateAdditionsTest, DaysBetweenDayDates) {
    struct Case {
        Date receiver, since;
        int expected;
    };
    // The count is the difference of local calendar dates, receiver minus since, and not elapsed
    // time divided by 24 hours. In the second case only 33 hours pass, from 22:00 on 30 March to
    // 08:00 on 1 April, yet the answer is 2.
    const std::vector<Case> cases = {
        {utcDate(2024, 3, 31, 10), utcDate(2024, 3, 30, 11), 1}, // the 23-hour day is a day
        {utcDate(2024, 4, 1, 6), utcDate(2024, 3, 30, 21), 2},
        {utcDate(2024, 3, 30, 11), utcDate(2024, 3, 31, 10), -1},
        {utcDate(2024, 10, 28, 12), utcDate(2024, 10, 27, 12), 1},       // and so is the 25-hour day
        {utcDate(2024, 3, 31, 21, 59), utcDate(2024, 3, 30, 22, 59), 1}, // 23:59 local on both
        {utcDate(2024, 3, 31, 22), utcDate(2024, 3, 30, 22, 59), 2},     // 00:00 and 23:59 local
        {utcDate(2025, 3, 31, 12), utcDate(2024, 3, 31, 12), 365},
    };
    for (const auto& testCase : cases)
        EXPECT_EQ(KRNSDateAdditions::numberOfDaysSinceDate(testCase.receiver, testCase.since),
                  testCase.expected)
            << testCase.receiver.absoluteTime;
}

TEST_F(KRNSDateAdditionsTest, YearsBeforeNow) {
    struct SharedClock {
        SharedClock(double now) {
            foundation::Clock::setShared(std::make_shared<foundation::SimulatedClock>(now));
        }
        // Takes the simulated clock out again at the end of the test, as the shared clock would
        // otherwise stay in place for the tests that follow.
        ~SharedClock() { foundation::Clock::setShared(nullptr); }
    } clock(utcDate(2024, 3, 31, 10).absoluteTime);
    // Now is 31 March 2024. A year counts from the birthday itself, so 31 March 1990 gives 34 and
    // 1 April 1990, one day short, gives 33. Dates ahead round down: nine months into the future
    // is -1, not 0.
    const std::vector<std::pair<Date, int>> cases = {
        {utcDate(1990, 3, 30, 12), 34}, {utcDate(1990, 3, 31, 12), 34}, {utcDate(1990, 4, 1, 12), 33},
        {utcDate(1990, 2, 28, 12), 34}, {utcDate(1990, 5, 1, 12), 33},  {utcDate(2024, 1, 1, 12), 0},
        {utcDate(2025, 1, 1, 12), -1},
    };
    for (const auto& [birthday, years] : cases)
        EXPECT_EQ(KRNSDateAdditions::yearsBeforeNow(birthday), years) << birthday.absoluteTime;
}

} // namespace
