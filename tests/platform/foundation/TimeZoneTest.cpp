/*
 * Checks conversions between Unix time and absolute time, then the offsets that time zones give at
 * chosen moments. ScopedTimeZone switches the process's zone for a block, and TimeZone::local() is
 * asked inside it. Offsets are seconds east of Greenwich, so zones to the west are negative.
 */
#include "platform/foundation/TimeZone.h"

#include "tests/support/ScopedTimeZone.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <ctime>

namespace {

using foundation::TimeZone;
using testing_support::ScopedTimeZone;
using testing_support::utcDate;

TEST(TimeZone, ClockConvertsAbsoluteAndUnixTime) {
    // Absolute time counts from the start of 2001 in UTC, which is 978307200 in Unix time;
    // 1711881296.5 less that is 733574096.5.
    EXPECT_EQ(foundation::Clock::unixTime(0), 978307200.0);
    EXPECT_EQ(foundation::Clock::absoluteTime(1711881296.5), 733574096.5);
    EXPECT_EQ(utcDate(2001, 1, 1).absoluteTime, 0);
}

TEST(TimeZone, LocalZoneFollowsTzAfterAReset) {
    {
        ScopedTimeZone berlin("Europe/Berlin");
        TimeZone local = TimeZone::local();
        EXPECT_EQ(local.identifier(), "Europe/Berlin");
        // Summer time starts at 01:00 UTC on the last Sunday of March.
        EXPECT_EQ(local.secondsFromGMT(utcDate(2024, 3, 31, 0, 59, 59)), 3600);
        // One second after the check above, the offset goes from one hour to two; in October it
        // goes back at the same UTC hour.
        EXPECT_EQ(local.secondsFromGMT(utcDate(2024, 3, 31, 1, 0, 0)), 7200);
        EXPECT_EQ(local.secondsFromGMT(utcDate(2024, 10, 27, 0, 59, 59)), 7200);
        EXPECT_EQ(local.secondsFromGMT(utcDate(2024, 10, 27, 1, 0, 0)), 3600);

        // libc sees the same zone.
        std::time_t moment = 1711846800; // 2024-03-31 01:00 UTC
        std::tm parts{};
        localtime_r(&moment, &parts);
        // 01:00 UTC plus the new offset of two hours is 3 o'clock, so the local hour from 2 to 3
        // is skipped.
        EXPECT_EQ(parts.tm_hour, 3);
        EXPECT_EQ(parts.tm_gmtoff, 7200);
    }
    {
        ScopedTimeZone newYork("America/New_York");
        EXPECT_EQ(TimeZone::local().identifier(), "America/New_York");
        // Five hours behind in winter and four in summer.
        EXPECT_EQ(TimeZone::local().secondsFromGMT(utcDate(2024, 1, 15)), -18000);
        EXPECT_EQ(TimeZone::local().secondsFromGMT(utcDate(2024, 7, 15)), -14400);
    }
    {
        ScopedTimeZone universal("UTC");
        EXPECT_EQ(TimeZone::local().secondsFromGMT(utcDate(2024, 7, 15)), 0);
    }
    {
        // A rule instead of a name keeps its standard offset under a name of its own.
        ScopedTimeZone rule("XST-5:30");
        // A TZ rule counts hours west of Greenwich as positive, so -5:30 means five and a half
        // hours east, or 19800 seconds.
        TimeZone local = TimeZone::local();
        EXPECT_EQ(local.secondsFromGMT(utcDate(2024, 7, 15)), 19800) << local.identifier();
        // The identifier made up for the rule has to lead back to an equal zone.
        EXPECT_EQ(TimeZone::named(local.identifier()), local);
    }
}

TEST(TimeZone, ObjectsKeepTheirZoneAfterAReset) {
    ScopedTimeZone berlin("Europe/Berlin");
    TimeZone before = TimeZone::local();
    {
        // Changes the local zone while the Berlin object is still held; that object must go on
        // answering with 3600.
        ScopedTimeZone tokyo("Asia/Tokyo");
        EXPECT_EQ(TimeZone::local().secondsFromGMT(utcDate(2024, 1, 1)), 32400);
        EXPECT_EQ(before.secondsFromGMT(utcDate(2024, 1, 1)), 3600);
    }
}

TEST(TimeZone, NamedZones) {
    ASSERT_TRUE(TimeZone::named("Asia/Kolkata"));
    EXPECT_EQ(TimeZone::named("Asia/Kolkata")->secondsFromGMT(utcDate(2024, 1, 1)), 19800);
    // Here plus means east, the reverse of the sign in a TZ rule.
    EXPECT_EQ(TimeZone::named("GMT+02:00")->secondsFromGMT(utcDate(2024, 1, 1)), 7200);
    EXPECT_EQ(TimeZone::utc().secondsFromGMT(utcDate(2024, 7, 1)), 0);
    EXPECT_EQ(TimeZone::named("Nowhere/Atlantis"), std::nullopt);
    EXPECT_EQ(TimeZone::named(""), std::nullopt);
}

} // namespace
