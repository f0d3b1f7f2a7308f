/*
 * Checks that local date texts and absolute times convert both ways in a fixed zone.
 */
#include "core/utils/LocalDateText.h"
#include "tests/support/ScopedTimeZone.h"

#include <gtest/gtest.h>

using namespace orvelle;

TEST(LocalDateTextTest, ReadsAndWritesLocalTimeInTheZone) {
    testing_support::ScopedTimeZone zone("Europe/Oslo");
    // 2024-05-06 21:00:00 UTC, summer time in Oslo; absolute time counts from 2001.
    const double moment = 736722000;
    EXPECT_EQ(parseLocalDate("2024-05-06 23:00:00"), moment);
    EXPECT_EQ(localDateText(moment), "2024-05-06 23:00:00");
    EXPECT_EQ(localDateText(moment + 0.99), "2024-05-06 23:00:00"); // whole seconds
    // The fraction is dropped, not rounded: rounding 736721999.5 up would give 23:00:00.
    EXPECT_EQ(localDateText(moment - 0.5), "2024-05-06 22:59:59");
    // A missing time or a T as separator gives no value, not a partial date.
    for (const char* bad : {"", "2024-05-06", "yesterday", "2024-05-06T23:00:00"})
        EXPECT_EQ(parseLocalDate(bad), std::nullopt) << bad;
}
