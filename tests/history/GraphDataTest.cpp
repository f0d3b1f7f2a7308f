/*
 * Checks how a series of bytes, one per second, becomes a pyramid of minimum and maximum pairs,
 * and how a zoom picks one level of it. The tests fill a GraphData through setSourceData and read
 * the levels it built; some then ask graphLevelForZoom for the level to draw. Level 0 holds one
 * pair per second and a coarser level joins two pairs into one, so a wide view needs fewer pairs
 * without losing peaks.
 */
#include "history/GraphData.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

namespace {

using orvelle::GraphData;

std::vector<std::uint8_t> ramp(std::size_t count) {
    std::vector<std::uint8_t> bytes(count);
    std::iota(bytes.begin(), bytes.end(), std::uint8_t(0));
    return bytes;
}

// A level has half the pairs of the one before, rounded up, and halving ends at the first count of
// 80 or less: 97 is still halved to 49, while 80 stays alone. An empty source still has one level,
// with a count of 0.
TEST(GraphDataTest, PyramidHalvesUntilAtMostEightyPairs) {
    struct Case {
        std::size_t seconds;
        std::vector<std::int32_t> counts;
    };
    for (const Case& c :
         std::vector<Case>{{0, {0}},
                           {1, {1}},
                           {80, {80}},
                           {81, {81, 41}},
                           {161, {161, 81, 41}},
                           {99000, {99000, 49500, 24750, 12375, 6188, 3094, 1547, 774, 387, 194, 97, 49}}}) {
        GraphData series;
        series.setSourceData(std::vector<std::uint8_t>(c.seconds, 7));
        std::vector<std::int32_t> counts;
        for (const auto& level : series.levels()) {
            counts.push_back(level.count);
            EXPECT_EQ(level.pairs.size(), std::size_t(level.count) * 2);
        }
        EXPECT_EQ(counts, c.counts) << c.seconds << " seconds";
        EXPECT_EQ(series.count(), std::int32_t(c.seconds));
    }
}

TEST(GraphDataTest, CoarserPairsKeepTheExtremesAndAnOddLastPairIsCopied) {
    std::vector<std::uint8_t> bytes(81, 50);
    bytes[0] = 10;
    bytes[1] = 200;
    bytes[78] = 3;
    bytes[80] = 99;
    GraphData series;
    series.setSourceData(bytes);
    ASSERT_EQ(series.levels().size(), 2u);
    // Pairs lie flat, minimum then maximum, so pair i starts at index 2 * i. In level 0 both
    // values are the second's own byte.
    const auto& base = series.levels()[0].pairs;
    EXPECT_EQ(base[0], 10);
    EXPECT_EQ(base[1], 10);
    const auto& level = series.levels()[1].pairs;
    EXPECT_EQ(level[0], 10);
    EXPECT_EQ(level[1], 200);
    EXPECT_EQ(level[2 * 39], 3); // seconds 78 and 79
    EXPECT_EQ(level[2 * 39 + 1], 50);
    EXPECT_EQ(level[2 * 40], 99); // second 80 alone
    EXPECT_EQ(level[2 * 40 + 1], 99);
}

// The step equals 2^level / zoom, the pixels one pair covers at zoom seconds a pixel: zoom 1/3
// takes level 1 and gives 2 / (1/3) = 6. For a zoom of 0 or less the item is null.
TEST(GraphDataTest, LevelForZoom) {
    GraphData series;
    series.setSourceData(ramp(200)); // levels of 200, 100, 50 pairs
    ASSERT_EQ(series.levels().size(), 3u);
    struct Case {
        double zoom;
        std::size_t level;
        double step;
    };
    for (const Case& c : std::vector<Case>{{1.0 / 6, 0, 6},
                                           {0.01, 0, 100},
                                           {1.0 / 3, 1, 6},
                                           {0.5, 1, 4},
                                           {1, 2, 4},
                                           // Above the coarsest: its step from the clamped i.
                                           {100, 2, 0.04}}) {
        GraphData::Level level = series.graphLevelForZoom(c.zoom);
        ASSERT_NE(level.item, nullptr) << c.zoom;
        EXPECT_EQ(level.item, &series.levels()[c.level]) << c.zoom;
        EXPECT_DOUBLE_EQ(level.step, c.step) << c.zoom;
    }
    EXPECT_EQ(series.graphLevelForZoom(0).item, nullptr);
    EXPECT_EQ(series.graphLevelForZoom(-1).item, nullptr);
}

TEST(GraphDataTest, NewSourceReplacesEverythingAndColoursStart) {
    GraphData series;
    EXPECT_EQ(series.fillColor, (gl::GLColor{255, 255, 255, 255}));
    series.setSourceData(ramp(200));
    series.setSourceData({1, 2});
    ASSERT_EQ(series.levels().size(), 1u);
    EXPECT_EQ(series.levels()[0].pairs, (std::vector<std::uint8_t>{1, 1, 2, 2}));
    // Unlike an empty source, clearAll leaves no level at all, so a lookup by zoom returns a null
    // item.
    series.clearAll();
    EXPECT_TRUE(series.levels().empty());
    EXPECT_EQ(series.count(), 0);
    EXPECT_EQ(series.graphLevelForZoom(1).item, nullptr);
}

} // namespace
