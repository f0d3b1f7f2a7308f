/*
 * Compares LocalDateFormatting with a plain DateFormatter and the local TimeZone, then with fixed
 * texts while the zone and the locale change. Both tests set LC_ALL and the zone through scoped
 * helpers before asking for anything, since the results depend on that process-wide state. A new
 * LocalDateFormatting is made for each question, so a text kept from an earlier one must still fit
 * the zone and locale of the moment.
 */
#include "core/utils/LocalDateFormatting.h"

#include "platform/foundation/DateFormatter.h"
#include "platform/foundation/Locale.h"
#include "platform/foundation/TimeZone.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/UtcDate.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using foundation::Date;
using orvelle::LocalDateFormatting;
using testing_support::utcDate;

// Texts kept by their calendar parts must be the texts a fresh formatter gives, offsets the
// zone's own, whatever moments come in whatever order.
TEST(LocalDateFormattingTest, KeptTextsAndOffsetsAreTheFormattersOwn) {
    testing_support::ScopedEnvironment environment;
    const std::vector<std::string> patterns = {"LLLL yyyy",           "d cccc",          "H:mm", "h:mm a",
                                               "yyyy-MM-dd HH:mm:ss", "EEE, d MMM ''yy", "zzzz", "LLLL"};
    std::vector<Date> moments;
    // The step is 7 h 1 min 41.5 s, so the time of day shifts from one day to the next and half
    // seconds occur too.
    for (double at = utcDate(2023, 1, 1).absoluteTime; at < utcDate(2025, 1, 1).absoluteTime; at += 25301.5)
        moments.push_back(Date{at});
    // Around the changes to and from summer time, long ago and far ahead.
    for (double minute = -90; minute <= 90; minute += 1)
        moments.push_back(Date{utcDate(2024, 3, 31, 1).absoluteTime + 60 * minute});
    // Berlin shows 02:30 twice here, at 00:30 and at 01:30 UTC. The calendar parts are equal, but
    // the offset and the zone's name ("zzzz") are not, so those parts alone cannot identify a
    // text.
    for (double minute = -90; minute <= 90; minute += 1)
        moments.push_back(Date{utcDate(2024, 10, 27, 1).absoluteTime + 60 * minute});
    // The dates lie on both sides of the Gregorian reform of 1582; 1e13 seconds is about 317,000
    // years.
    moments.insert(moments.end(), {utcDate(1500, 6, 1), utcDate(1583, 1, 1), utcDate(1900, 1, 1, 12),
                                   utcDate(9999, 12, 31, 23), Date{1e13}, Date{-1e13}});

    // The same moments come back under all six pairs, so a text left over from the previous pair
    // would show up as a mismatch.
    for (const char* locale : {"en_US.UTF-8", "de_DE.UTF-8"})
        for (const char* zone : {"Europe/Berlin", "America/New_York", "Asia/Kolkata"}) {
            SCOPED_TRACE(testing::Message() << locale << " " << zone);
            environment.set("LC_ALL", locale);
            testing_support::ScopedTimeZone scopedZone(zone);
            // Read only after the scoped zone is set; the formatters below share it as the
            // reference.
            foundation::TimeZone local = foundation::TimeZone::local();
            for (const std::string& pattern : patterns) {
                foundation::DateFormatter fresh(pattern, foundation::Locale::current(), local);
                for (Date moment : moments) {
                    LocalDateFormatting formatting;
                    ASSERT_EQ(formatting.format(moment, pattern), fresh.format(moment))
                        << pattern << " at " << moment.absoluteTime;
                }
            }
            for (Date moment : moments) {
                LocalDateFormatting formatting;
                ASSERT_EQ(formatting.secondsFromGMT(moment), local.secondsFromGMT(moment))
                    << moment.absoluteTime;
            }
        }
}

// A changed zone or locale is seen by the next object.
TEST(LocalDateFormattingTest, FollowsTheZoneAndTheLocaleAsTheyChange) {
    testing_support::ScopedEnvironment environment;
    environment.set("LC_ALL", "en_US.UTF-8");
    testing_support::ScopedTimeZone utc("UTC");
    Date lateNight = utcDate(2024, 3, 31, 23, 30);

    EXPECT_EQ(LocalDateFormatting().format(lateNight, "LLLL yyyy, d cccc H:mm"),
              "March 2024, 31 Sunday 23:30");
    EXPECT_EQ(LocalDateFormatting().components(lateNight).day, 31);
    EXPECT_EQ(LocalDateFormatting().secondsFromGMT(lateNight), 0);
    {
        // At +2 h, 23:30 on 31 March becomes 1:30 on 1 April, so day, weekday and month all
        // change, and the offset is 7200 s.
        testing_support::ScopedTimeZone berlin("Europe/Berlin"); // summer time from that morning
        EXPECT_EQ(LocalDateFormatting().format(lateNight, "LLLL yyyy, d cccc H:mm"),
                  "April 2024, 1 Monday 1:30");
        EXPECT_EQ(LocalDateFormatting().components(lateNight).month, 4);
        EXPECT_EQ(LocalDateFormatting().secondsFromGMT(lateNight), 7200);
        environment.set("LC_ALL", "de_DE.UTF-8");
        EXPECT_EQ(LocalDateFormatting().format(lateNight, "LLLL yyyy, d cccc"), "April 2024, 1 Montag");
    }
    // The inner zone has ended, so UTC and 31 March are back, while LC_ALL stays German because
    // environment belongs to the outer scope.
    EXPECT_EQ(LocalDateFormatting().format(lateNight, "LLLL yyyy, d cccc"), "März 2024, 31 Sonntag");
}

} // namespace
