#include "core/utils/LocalDateFormatting.h"

#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

namespace {

using orvelle::LocalDateFormatting;
using testing_support::utcDate;

// The formatters are kept between calls: a changed zone or locale must still be seen at once.
TEST(LocalDateFormattingTest, FollowsTheZoneAndTheLocaleAsTheyChange) {
    testing_support::ScopedEnvironment environment;
    environment.set("LC_ALL", "en_US.UTF-8");
    testing_support::ScopedTimeZone utc("UTC");
    foundation::Date lateNight = utcDate(2024, 3, 31, 23, 30);

    EXPECT_EQ(LocalDateFormatting::format(lateNight, "LLLL yyyy, d cccc H:mm"),
              "March 2024, 31 Sunday 23:30");
    EXPECT_EQ(LocalDateFormatting::components(lateNight).day, 31);
    EXPECT_EQ(LocalDateFormatting::secondsFromGMT(lateNight), 0);
    {
        testing_support::ScopedTimeZone berlin("Europe/Berlin"); // summer time from that morning
        EXPECT_EQ(LocalDateFormatting::format(lateNight, "LLLL yyyy, d cccc H:mm"),
                  "April 2024, 1 Monday 1:30");
        EXPECT_EQ(LocalDateFormatting::components(lateNight).month, 4);
        EXPECT_EQ(LocalDateFormatting::secondsFromGMT(lateNight), 7200);
        EXPECT_EQ(LocalDateFormatting::secondsFromGMT(utcDate(2024, 1, 15)), 3600);
        environment.set("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ(LocalDateFormatting::format(lateNight, "LLLL yyyy, d cccc"), "April 2024, 1 Montag");
        EXPECT_EQ(LocalDateFormatting::format(utcDate(2024, 3, 3, 12), "LLLL"), "März");
    }
    EXPECT_EQ(LocalDateFormatting::format(lateNight, "LLLL yyyy, d cccc"), "März 2024, 31 Sonntag");
}

} // namespace
