/*
 * Checks the per-second bytes that phaseProfile makes from a night's cycle lengths and its length
 * in seconds. The tests take the level within a cycle from phaseCycleLevel and turn it into a byte
 * through one of two tables, for nights with or without cycles. The end of the night is written
 * over the cycles, so it is checked against fixed bytes instead.
 */
#include "history/PhaseProfile.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

using orvelle::phaseCycleLevel;
using orvelle::phaseProfile;
using orvelle::SleepStats;

// Both tables are indexed by level, so the byte 220 means level 2 here and level 0 in the one
// below.
constexpr std::array<std::uint8_t, 3> FittedBytes{45, 130, 220};
constexpr std::array<std::uint8_t, 3> PlaceholderBytes{220, 230, 240};

SleepStats cycles(std::vector<std::int32_t> minutes) {
    SleepStats stats;
    stats.cycles = std::int32_t(minutes.size());
    for (std::size_t i = 0; i < minutes.size(); ++i)
        stats.cycleMinutes[i] = minutes[i];
    return stats;
}

TEST(PhaseProfileTest, CycleShapeFallsFromTwoToZeroAndBack) {
    const std::int64_t e = 5400;
    EXPECT_EQ(phaseCycleLevel(0, e), 2);
    EXPECT_EQ(phaseCycleLevel(e / 2 - 1, e), 0);
    EXPECT_EQ(phaseCycleLevel(e / 2, e), 0);
    EXPECT_EQ(phaseCycleLevel(e - 1, e), 2);
    int previous = 2;
    int changes = 0;
    // previous starts at 2, the level at second 0, so the first pass adds nothing and a flicker at
    // a threshold would push the count above 4.
    for (std::int64_t k = 0; k < e; ++k) {
        int level = phaseCycleLevel(k, e);
        changes += level != previous;
        previous = level;
    }
    EXPECT_EQ(changes, 4); // 2 → 1 → 0 → 1 → 2
}

TEST(PhaseProfileTest, FittedCyclesThenTheLastLevelForTheTail) {
    std::vector<std::uint8_t> profile = phaseProfile(cycles({90, 90}), 14400);
    ASSERT_EQ(profile.size(), 14400u);
    for (std::int32_t k = 0; k < 10800; ++k) {
        std::int32_t level = phaseCycleLevel(k % 5400, 5400);
        ASSERT_EQ(profile[std::size_t(k)], FittedBytes[std::size_t(level)]) << k;
    }
    // Two cycles of 5400 seconds end at 10800. The gap after them stays at level 0 until the tail,
    // the last 1500 seconds, repeats level 2 of the cycle's last second.
    for (std::int32_t k = 10800; k < 12900; ++k)
        ASSERT_EQ(profile[std::size_t(k)], 45) << k;
    for (std::int32_t k = 12900; k < 14400; ++k)
        ASSERT_EQ(profile[std::size_t(k)], 220) << k;
}

TEST(PhaseProfileTest, CyclesLongerThanTheNightStopAtItsEnd) {
    std::vector<std::uint8_t> profile = phaseProfile(cycles({90, 90}), 2000);
    ASSERT_EQ(profile.size(), 2000u);
    // The tail covers the whole night with the level of second 1999 of the first cycle.
    std::uint8_t tail = FittedBytes[std::size_t(phaseCycleLevel(1999, 5400))];
    for (std::size_t k = 500; k < profile.size(); ++k)
        ASSERT_EQ(profile[k], tail) << k;
    EXPECT_EQ(profile[0], 220);
}

TEST(PhaseProfileTest, PlaceholderWithoutCycles) {
    std::vector<std::uint8_t> profile = phaseProfile(SleepStats{}, 4000);
    ASSERT_EQ(profile.size(), 4000u);
    // The cycles last a fifth of the night, 800 seconds. The tail, 600 seconds at level 1 and 300
    // at level 2, starts at 4000 - 900 = 3100 and cuts the fourth cycle short after 700 seconds.
    for (std::int32_t k = 0; k < 3100; ++k)
        ASSERT_EQ(profile[std::size_t(k)], PlaceholderBytes[std::size_t(phaseCycleLevel(k % 800, 800))]) << k;
    for (std::int32_t k = 3100; k < 3700; ++k)
        ASSERT_EQ(profile[std::size_t(k)], 230) << k;
    for (std::int32_t k = 3700; k < 4000; ++k)
        ASSERT_EQ(profile[std::size_t(k)], 240) << k;
}

TEST(PhaseProfileTest, ShortAndEmptyNights) {
    EXPECT_TRUE(phaseProfile(SleepStats{}, 0).empty());
    EXPECT_TRUE(phaseProfile(cycles({90}), -5).empty());
    // Fewer than five seconds: no placeholder cycle, only the top of the tail.
    EXPECT_EQ(phaseProfile(SleepStats{}, 4), (std::vector<std::uint8_t>{240, 240, 240, 240}));
    // Cycles of no length write nothing; the tail then stays at level 0.
    EXPECT_EQ(phaseProfile(cycles({0}), 3), (std::vector<std::uint8_t>{45, 45, 45}));
    std::vector<std::uint8_t> shortNight = phaseProfile(SleepStats{}, 1000);
    EXPECT_EQ(shortNight[99], 220);
    EXPECT_EQ(shortNight[100], 230);
    EXPECT_EQ(shortNight[700], 240);
}

} // namespace
