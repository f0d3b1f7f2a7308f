/*
 * Checks the short time text in both clock modes, first in UTC and then in a zone with another
 * date. The fixture fixes locale and zone for each test, as the text depends on both.
 */
#include "core/utils/TimeOfDayText.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using orvelle::timeOfDayText;
using testing_support::utcDate;

class TimeOfDayTextTest : public ::testing::Test {
protected:
    // m_environment is declared first, so it is ready before the zone is set and outlives it.
    TimeOfDayTextTest() : m_zone("UTC") { m_environment.set("LC_ALL", "en_US.UTF-8"); }

    testing_support::ScopedEnvironment m_environment;
    testing_support::ScopedTimeZone m_zone;
};

TEST_F(TimeOfDayTextTest, TimeTextFollowsTheClockMode) {
    struct Case {
        int hour, minute;
        bool clocks24hMode;
        std::string expected;
    };
    const Case cases[] = {
        {0, 5, false, "12:05 am"}, {11, 59, false, "11:59 am"}, {12, 0, false, "12:00 pm"},
        {13, 7, false, "1:07 pm"}, {23, 0, false, "11:00 pm"},  {7, 5, true, "7:05"},
        {19, 5, true, "19:05"},    {0, 0, true, "0:00"},
    };
    // In UTC the hour given is the hour shown; the 42 seconds must leave no trace.
    for (const Case& c : cases)
        EXPECT_EQ(timeOfDayText(utcDate(2024, 3, 3, c.hour, c.minute, 42), c.clocks24hMode), c.expected)
            << c.hour << ":" << c.minute << (c.clocks24hMode ? " 24h" : " 12h");
}

TEST_F(TimeOfDayTextTest, TimeTextIsTheLocalTimeOfDay) {
    // Replaces the fixture's UTC for this test only.
    testing_support::ScopedTimeZone kolkata("Asia/Kolkata"); // GMT+5:30
    foundation::Date evening = utcDate(2024, 1, 1, 18, 40);  // 00:10 on 2 January there
    EXPECT_EQ(timeOfDayText(evening, false), "12:10 am");
    EXPECT_EQ(timeOfDayText(evening, true), "0:10");
}

} // namespace
