#include "engine/SleepCycleFit.h"
#include "tests/support/ScopedTimeZone.h"
#include "tests/support/SimulatedTime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

using namespace orvelle;

namespace {

SleepStats fitBytes(const std::vector<std::uint8_t>& bytes) {
    SleepStats stats;
    calcSleepStatsFromChar(stats, bytes);
    return stats;
}

} // namespace

TEST(SleepCycleFit, BytesMeasureExcessOverThreeTimesTheMean) {
    // Eight seconds of 1.0, one of 40 and one of 30: mean 7.8, only values of 23.4 or more
    // count, by their excess over the mean.
    std::vector<double> values(8, 1.0);
    values.push_back(40.0);
    values.push_back(30.0);
    values.push_back(-1.0);
    values.push_back(0.0);
    const double mean = 78.0 / 10;
    std::vector<std::uint8_t> bytes = fromDoubleToCharInfo(values);
    std::vector<std::uint8_t> expected(8, 1);
    expected.push_back(255);
    expected.push_back(std::uint8_t(int(std::sqrt((30.0 - mean) / (40.0 - mean)) * 254 + 1)));
    expected.push_back(1);
    expected.push_back(1);
    EXPECT_EQ(bytes, expected);
    EXPECT_EQ(int(expected[9]), 211);
    std::vector<double> excess(8, 0.0);
    excess.insert(excess.end(), {40.0 - mean, 30.0 - mean, 0.0, 0.0});
    EXPECT_EQ(values, excess);
}

TEST(SleepCycleFit, BytesWithoutPositiveValuesOrExcess) {
    struct Case {
        const char* name;
        std::vector<double> values;
        std::vector<std::uint8_t> bytes;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double infinity = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"empty", {}, {}},
        {"no data", {-1.0, -1.0, -1.0}, {0, 0, 0}},
        {"zeros", {0.0, 0.0}, {0, 0}},
        {"all equal", {0.5, 0.5, 0.5}, {1, 1, 1}},
        {"not finite counts as no data", {nan, infinity, -infinity, 0.5}, {1, 1, 1, 1}},
        {"only not finite", {nan, infinity}, {0, 0}},
    };
    for (const Case& testCase : cases) {
        std::vector<double> values = testCase.values;
        EXPECT_EQ(fromDoubleToCharInfo(values), testCase.bytes) << testCase.name;
    }
}

TEST(SleepCycleFit, NightsShorterThan29MinutesOrTooStillGiveNoCycles) {
    testing_support::ScopedTimeZone zone("UTC");
    SleepStats shortNight = fitBytes(std::vector<std::uint8_t>(1739, 200));
    EXPECT_EQ(shortNight.cycles, 0);
    EXPECT_EQ(shortNight.lengthSeconds, 1739);
    EXPECT_EQ(shortNight.score, 0.0);

    SleepStats longEnough = fitBytes(std::vector<std::uint8_t>(1740, 200));
    EXPECT_EQ(longEnough.cycles, 1);
    EXPECT_EQ(longEnough.cycleMinutes[0], 30);
    EXPECT_EQ(longEnough.lengthSeconds, 1740);

    // 1800 seconds: the penalty is the active bytes' total over 30 minutes. One byte of 240
    // gives 8 and a fit; 239 gives 7.97 and none. Bytes below 11 do not count.
    std::vector<std::uint8_t> still(1800, 10);
    still[900] = 239;
    EXPECT_EQ(fitBytes(still).cycles, 0);
    EXPECT_EQ(fitBytes(still).lengthSeconds, 1800);
    still[900] = 240;
    EXPECT_EQ(fitBytes(still).cycles, 1);

    SleepStats empty = fitBytes({});
    EXPECT_EQ(empty, SleepStats{});
}

TEST(SleepCycleFit, NightWithoutDataGivesNoCycles) {
    testing_support::ScopedTimeZone zone("UTC");
    std::vector<double> values(7200, -1.0);
    SleepStats stats;
    calcSleepStats(stats, values);
    EXPECT_EQ(stats.cycles, 0);
    EXPECT_EQ(stats.lengthSeconds, 7200);
}

TEST(SleepCycleFit, GmtOffsetIsTheLocalZonesAtTheNightsEnd) {
    testing_support::ScopedTimeZone zone("America/New_York");
    testing_support::SimulatedTime january(758000000.0); // January 2025, five hours west
    // Summer time begins at 7:00 UTC on 9 March 2025: a night from 23:00 the evening before
    // ends in it, whenever it is fitted. One second less ends just before.
    const double onset = 763185600.0; // 2025-03-09 4:00 UTC
    const std::vector<std::uint8_t> night(3 * 3600, 1), shorter(3 * 3600 - 1, 1);
    SleepStats stats;
    calcSleepStatsFromChar(stats, night, onset);
    EXPECT_EQ(stats.gmtOffset, -14400);
    calcSleepStatsFromChar(stats, shorter, onset);
    EXPECT_EQ(stats.gmtOffset, -18000);
    // A night without a known onset takes the moment of the fit.
    EXPECT_EQ(fitBytes(night).gmtOffset, -18000);
    testing_support::SimulatedTime july(774000000.0); // July 2025
    EXPECT_EQ(fitBytes(night).gmtOffset, -14400);
}

TEST(SleepCycleFit, PenaltyIsTheRealAverageOfActiveBytesPerMinute) {
    testing_support::ScopedTimeZone zone("UTC");
    // 1800 seconds (31 buckets) still but for three bytes of 105 in minute 25: active total
    // 315, penalty 315 * 60 / 1800 = 10.5. One cycle of 30 minutes, its window 23 ... 30.
    std::vector<std::uint8_t> bytes(1800, 0);
    for (int second : {25 * 60, 25 * 60 + 20, 25 * 60 + 40})
        bytes[std::size_t(second)] = 105;
    SleepStats stats = fitBytes(bytes);
    EXPECT_EQ(stats.cycles, 1);
    EXPECT_EQ(stats.cycleMinutes[0], 30);
    EXPECT_DOUBLE_EQ(stats.score, -10.5 * std::pow(8.0, 0.8) + 315 - 1);
}

TEST(SleepCycleFit, BytesOf128AndMoreCountAsLargeMotion) {
    testing_support::ScopedTimeZone zone("UTC");
    // 31 buckets; minute 29 is all 200s: active total 12000, penalty 400. Two initial cycles,
    // the second runs past the night; no longer first cycle scores better.
    std::vector<std::uint8_t> bytes(1800, 0);
    std::fill(bytes.begin() + 29 * 60, bytes.begin() + 30 * 60, std::uint8_t(200));
    SleepStats stats = fitBytes(bytes);
    EXPECT_EQ(stats.cycles, 1);
    EXPECT_EQ(stats.cycleMinutes[0], 30);
    EXPECT_EQ(stats.cycleMinutes[1], 30) << "a tie keeps the length found first";
    EXPECT_EQ(stats.score, -400 * std::pow(8.0, 0.8) + 12000 - 1);
}

TEST(SleepCycleFit, ScoreOfCyclesThatAllFitIsTheirTermsLessOneEach) {
    // A night of 60 * 30 * 3 - 60 seconds has 90 buckets: three cycles of 30 minutes fit.
    const int seconds = 60 * 30 * 3 - 60;
    ASSERT_EQ(seconds / 60 + 1, 90);
    std::vector<std::int32_t> sums(90, 0);
    sums[30] = 1000;
    sums[55] = 300;
    sums[89] = 500;
    SleepStats stats;
    for (int i = 0; i < 3; ++i)
        stats.cycleMinutes[std::size_t(i)] = 30;
    updateStats(sums.data(), 90, stats, 3, 10);
    // Windows of 7 minutes each side: 23 ... 36, 53 ... 66, 83 ... 89 (cut at the end).
    double total = (-10 * std::pow(14.0, 0.8) + 1000) + (-10 * std::pow(14.0, 0.8) + 300) +
                   (-10 * std::pow(7.0, 0.8) + 500);
    EXPECT_EQ(stats.cycles, 3);
    EXPECT_EQ(stats.score, total - 3);

    // A cycle that runs past the end does not count, nor do the ones after it.
    stats.cycleMinutes[1] = 61;
    updateStats(sums.data(), 90, stats, 3, 10);
    EXPECT_EQ(stats.cycles, 1);
    EXPECT_EQ(stats.score, (-10 * std::pow(14.0, 0.8) + 1000) - 1);
}

TEST(SleepCycleFit, GrowingPastTheNightLowersTheCycleCountAndTiesKeepTheFirstLength) {
    // One cycle over a still half hour scores below 0; grown to 35 minutes it leaves the
    // night (score 0, no cycles) and every longer length only ties.
    std::vector<std::int32_t> sums(30, 0);
    SleepStats stats;
    stats.lengthSeconds = 1790;
    stats.gmtOffset = 3600;
    calcSleepStats(stats, sums.data(), 30, 10);
    EXPECT_EQ(stats.cycles, 0);
    EXPECT_EQ(stats.cycleMinutes[0], 35);
    EXPECT_EQ(stats.score, 0.0);
    EXPECT_EQ(stats.lengthSeconds, 1790);
    EXPECT_EQ(stats.gmtOffset, 3600);
}

TEST(SleepCycleFit, SearchKeepsAScoreItsCyclesEarnAndNoWorseThanTheStart) {
    // Motion at minutes 95, 190 and 280 of a 300-minute night.
    std::vector<std::int32_t> sums(301, 30);
    for (int minute : {95, 190, 280})
        for (int m = minute - 1; m <= minute + 1; ++m)
            sums[std::size_t(m)] = 12000;
    SleepStats start;
    for (int i = 0; i < 11; ++i)
        start.cycleMinutes[std::size_t(i)] = 30;
    updateStats(sums.data(), 301, start, 11, 100);

    SleepStats stats;
    calcSleepStats(stats, sums.data(), 301, 100);
    EXPECT_GT(stats.score, start.score);
    ASSERT_GT(stats.cycles, 0);
    SleepStats rescored = stats;
    updateStats(sums.data(), 301, rescored, stats.cycles, 100);
    EXPECT_EQ(rescored.cycles, stats.cycles);
    EXPECT_EQ(rescored.score, stats.score);
}

TEST(SleepCycleFit, NightsLongerThan55CyclesStartWith55AndWriteNoFurther) {
    testing_support::ScopedTimeZone zone("UTC");
    for (int hours : {27, 28, 40}) {
        std::vector<std::uint8_t> bytes(std::size_t(hours) * 3600);
        for (std::size_t i = 0; i < bytes.size(); ++i)
            bytes[i] = (i / 60) % 97 < 3 ? 250 : 1;
        SleepStats stats = fitBytes(bytes);
        EXPECT_GT(stats.cycles, 0) << hours;
        EXPECT_LE(stats.cycles, SleepStats::MaxCycles) << hours;
        int covered = 0;
        for (int i = 0; i < stats.cycles; ++i) {
            int minutes = stats.cycleMinutes[std::size_t(i)];
            EXPECT_TRUE(minutes >= 30 && minutes <= 185 && minutes % 5 == 0) << hours << ": " << minutes;
            covered += minutes;
        }
        EXPECT_LE(covered, hours * 60 + 1) << hours;
        EXPECT_TRUE(std::isfinite(stats.score)) << hours;
        EXPECT_EQ(stats.lengthSeconds, hours * 3600);
    }
}
