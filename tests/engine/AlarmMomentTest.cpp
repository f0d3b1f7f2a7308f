/*
 * Checks two pure calculations against tables: the moment an alarm is due, given a start and a
 * wake time in some time zone, and the settings that follow from an alarm mode and its options.
 * Expected moments are written as local wall time and converted under the same zone as the start,
 * so the zone has to be set before any conversion.
 */
#include "engine/AlarmMoment.h"
#include "engine/NightMode.h"
#include "platform/foundation/Calendar.h"
#include "tests/engine/NightHarness.h"
#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

#include <optional>

using engine_testing::localTime;
using orvelle::NightMode;

TEST(AlarmMoment, TodayAtTheWakeTimeOrTheNextCalendarDay) {
    struct Case {
        const char* zone;
        const char* start;
        double fraction; // of the start's second
        // Minutes after local midnight: 450 is 07:30, 405 is 06:45 and 0 is midnight itself.
        int wakeUpMinutes;
        const char* moment; // local wall time
        double momentFraction;
    };
    const Case cases[] = {
        {"UTC", "2024-05-06 23:00:00", 0, 450, "2024-05-07 07:30:00", 0},
        {"UTC", "2024-05-06 06:00:00", 0, 450, "2024-05-06 07:30:00", 0},
        // Started within the wake time's own second: the moment is the start itself.
        {"UTC", "2024-05-06 07:30:00", 0.4, 450, "2024-05-06 07:30:00", 0.4},
        {"UTC", "2024-05-06 07:30:01", 0, 450, "2024-05-07 07:30:00", 0},
        {"UTC", "2024-05-06 23:00:00", 0, 0, "2024-05-07 00:00:00", 0},
        // The nights on which summer time begins and ends: the wall clock's 07:30.
        {"Europe/Berlin", "2024-03-30 23:00:00", 0, 450, "2024-03-31 07:30:00", 0},
        {"Europe/Berlin", "2024-10-26 23:00:00", 0, 450, "2024-10-27 07:30:00", 0},
        {"America/New_York", "2024-03-09 22:15:00", 0, 405, "2024-03-10 06:45:00", 0},
    };
    for (const Case& testCase : cases) {
        SCOPED_TRACE(std::string(testCase.zone) + " " + testCase.start);
        // Set for one case at a time; localTime() and the calendar both depend on it.
        testing_support::ScopedTimeZone zone(testCase.zone);
        double start = localTime(testCase.start) + testCase.fraction;
        double moment = orvelle::alarmMoment(start, testCase.wakeUpMinutes, foundation::Calendar());
        EXPECT_DOUBLE_EQ(moment, localTime(testCase.moment) + testCase.momentFraction);
    }
    // The seconds the night lasts across the change to summer time: one hour fewer.
    testing_support::ScopedTimeZone berlin("Europe/Berlin");
    double start = localTime("2024-03-30 23:00:00");
    // The wall clock shows 8.5 hours from 23:00 to 07:30, but one of them is skipped that night.
    EXPECT_DOUBLE_EQ(orvelle::alarmMoment(start, 450, foundation::Calendar()) - start, 7.5 * 3600);
}

TEST(NightMode, EachAlarmModeHasItsRuleSensorsColumnsOnsetAndNotification) {
    using Rule = NightMode::WakeRule;
    struct Case {
        std::int64_t mode, awake;
        bool phases, noises;
        // Filled by position, in the order the test's name gives: rule, sensors, columns, onset,
        // notification.
        NightMode expected;
    };
    // Mode 3 is the one whose rows vary the other inputs: awake 0, 1 and 2 give None, Exact and
    // Smart, and 5 gives Smart as well. There the columns start from 0x0C, noises add 0x02 and
    // missing phases add 0x20, so neither gives 0x2C. The unknown modes 12 and -1 expect the same
    // as mode 1.
    const Case cases[] = {
        {0, 2, true, true, {Rule::Exact, 0x60, 0x0E, false, true}},
        {1, 2, true, true, {Rule::Smart, 0x60, 0x0C, false, true}},
        {2, 2, true, true, {Rule::None, 0x60, 0x0E, false, false}},
        {3, 0, true, true, {Rule::None, 0x60, 0x0E, true, false}},
        {3, 1, true, false, {Rule::Exact, 0x60, 0x0C, true, true}},
        {3, 2, true, false, {Rule::Smart, 0x60, 0x0C, false, true}},
        {3, 2, false, false, {Rule::Smart, 0x60, 0x2C, true, true}},
        {3, 5, false, true, {Rule::Smart, 0x60, 0x2E, true, true}},
        {4, 2, true, true, {Rule::Exact, 0x60, 0, true, true}},
        {7, 2, true, true, {Rule::Exact, 0x40, 0, false, true}},
        {12, 2, true, true, {Rule::Smart, 0x60, 0x0C, false, true}},
        {-1, 0, false, false, {Rule::Smart, 0x60, 0x0C, false, true}},
    };
    for (const Case& testCase : cases)
        EXPECT_EQ(NightMode::of(testCase.mode, testCase.awake, testCase.phases, testCase.noises),
                  testCase.expected)
            << "mode " << testCase.mode << " awake " << testCase.awake << " phases " << testCase.phases
            << " noises " << testCase.noises;
}
