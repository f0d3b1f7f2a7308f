/*
 * Checks how a night's folder is turned into the series and clip markers that the graph draws.
 * Real files are written to a temporary folder; NightSeries::load reads the log there, makes a
 * GraphData for the columns it finds and derives the phase graph from the motion one. readClips
 * takes its clips from file names and their marker heights from the noise series, so that series
 * has to exist first. A folder without a usable log gives an empty NightSeries instead of an
 * error.
 */
#include "history/NightSeries.h"

#include "engine/EREvents.h"
#include "history/GraphPalette.h"
#include "tests/engine/NightFiles.h"
#include "tests/history/NightFolders.h"
#include "tests/support/TemporaryDirectory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using nights_testing::NightFolder;
using orvelle::GraphData;
using orvelle::GraphPalette;
using orvelle::NightSeries;
using orvelle::readClips;
using orvelle::SoundEventInfo;

constexpr double NightStart = 1700000000.0;

// A slow sine between 0 and 2, with a period of about 232 seconds, so the columns get changing
// values that are never negative.
std::vector<double> wave(std::size_t seconds) {
    std::vector<double> values(seconds);
    for (std::size_t i = 0; i < seconds; ++i)
        values[i] = 1 + std::sin(double(i) / 37.0);
    return values;
}

TEST(NightSeriesTest, ClipsWithinTheNoiseSeriesSortedWithCappedMarkers) {
    testing_support::TemporaryDirectory folder;
    // Names are cut at the hyphens: "audio-7.wav" has a start but no end, and in "audio--5-3.wav"
    // the first piece is empty, which makes it start 0 and end 5. Names that do not begin with
    // "audio" are passed over.
    for (const char* name : {"audio-900-950.wav", "audio-500-520.wav", "audio-10-30.wav", "audio-799-799.wav",
                             "audio-7.wav", "audio", "audio--5-3.wav", "eventlog.dat", "xaudio-20-30.wav"})
        engine_testing::writeFile(folder.path() / name, {});
    std::vector<std::uint8_t> bytes(800, 128);
    bytes[10] = 255;
    bytes[500] = 0;
    GraphData noise;
    noise.setSourceData(bytes);

    std::vector<SoundEventInfo> clips = readClips(folder.path(), noise, {72, 72, 1000, 600});
    // 900 lies past the 800 seconds; pieces that are missing or empty count as 0. 255 at
    // second 10 gives 72 + 597 = 669, capped to 600 - 10. Equal starts come in either order.
    std::sort(clips.begin(), clips.begin() + 2,
              [](const SoundEventInfo& a, const SoundEventInfo& b) { return a.end < b.end; });
    // The height is the graph's top plus byte * 600 / 256, so 128 gives 72 + 300 and 0 gives the
    // top itself. Second 799 is the last one in the series and still counts.
    std::vector<SoundEventInfo> expected{{0, 0, 72 + 300}, {0, 5, 72 + 300}, {7, 0, 72 + 300},
                                         {10, 30, 590},    {500, 520, 72},   {799, 799, 72 + 300}};
    ASSERT_EQ(clips.size(), expected.size());
    EXPECT_EQ(clips, expected);

    EXPECT_TRUE(readClips(folder.path() / "missing", noise, {72, 72, 1000, 600}).empty());
}

TEST(NightSeriesTest, LoadsTheColumnsOfANight) {
    testing_support::TemporaryDirectory stat;
    // The folder's name carries the start, and the helper reads it back from there to write the
    // log's header.
    NightFolder night{.name = nights_testing::folderName(NightStart),
                      .logMask = orvelle::ER_EVENT_ACTIVITY | orvelle::ER_EVENT_NOISE_LEVEL,
                      .logValues = wave(5000),
                      .clips = {"audio-100-140.wav", "audio-6000-6010.wav"}};
    auto folder = nights_testing::writeNightFolder(stat.path(), night);

    GraphPalette palette;
    // The mode changes only the line colour of the phase graph among the values checked here; the
    // data must be the same for both.
    for (std::int32_t mode : {0, 2}) {
        NightSeries series = NightSeries::load(folder, palette, mode, {72, 144, 1000, 600});
        EXPECT_DOUBLE_EQ(series.nightStart, NightStart - 978307200.0);
        ASSERT_TRUE(series.motionGraph);
        ASSERT_TRUE(series.phaseGraph);
        ASSERT_TRUE(series.noiseGraph);
        EXPECT_FALSE(series.cameraGraph);
        // The log's 5000 records become 5000 seconds, and the phase graph has to cover the same
        // length as the motion it comes from.
        EXPECT_EQ(series.motionGraph->count(), 5000);
        EXPECT_EQ(series.phaseGraph->count(), 5000);
        EXPECT_EQ(series.nightLength(), 5000);
        EXPECT_EQ(series.motionGraph->fillColor, palette.sleepRawFillColor);
        EXPECT_EQ(series.noiseGraph->lineColor, palette.audioNoiseLineColor);
        EXPECT_EQ(series.phaseGraph->fillColor, palette.sleepStateFillColor);
        EXPECT_EQ(series.phaseGraph->lineColor,
                  mode == 2 ? palette.sleepStateLineColor : palette.sleepRawLineColor);
        // The second clip starts at 6000, past the 5000 seconds of noise, so it is dropped.
        ASSERT_EQ(series.clips.size(), 1u);
        EXPECT_EQ(series.clips[0].start, 100);
        EXPECT_EQ(series.clips[0].y, 144 + series.noiseGraph->source()[100] * 600 / 256);
    }
}

TEST(NightSeriesTest, CameraColumnHasItsOwnColours) {
    testing_support::TemporaryDirectory stat;
    // The mask has no noise column, so there must be no noise graph, while the camera graph
    // appears because its bit is set.
    NightFolder night{.name = nights_testing::folderName(NightStart),
                      .logMask = orvelle::ER_EVENT_CAMERA_CHANGE | orvelle::ER_EVENT_ACTIVITY,
                      .logValues = wave(600)};
    NightSeries series =
        NightSeries::load(nights_testing::writeNightFolder(stat.path(), night), {}, 1, {72, 144, 1000, 600});
    ASSERT_TRUE(series.cameraGraph);
    EXPECT_EQ(series.cameraGraph->fillColor, (gl::GLColor{0xff, 0x00, 0xa5, 0x54}));
    EXPECT_EQ(series.cameraGraph->lineColor, (gl::GLColor{0xc0, 0x0a, 0x93, 0xff}));
    EXPECT_FALSE(series.noiseGraph);
    EXPECT_TRUE(series.clips.empty());
}

TEST(NightSeriesTest, DamagedOrEmptyFoldersGiveNoSeries) {
    testing_support::TemporaryDirectory stat;
    // The first folder has a clip but no noise series to place it on, so the clip must not appear.
    // The second has a log with a header and nothing after it.
    std::vector<NightFolder> nights{
        {.name = "1", .clips = {"audio-1-5.wav"}},                                            // no log
        {.name = "2", .logMask = orvelle::ER_EVENT_NOISE_LEVEL | orvelle::ER_EVENT_ACTIVITY}, // no records
    };
    for (const NightFolder& night : nights) {
        NightSeries series = NightSeries::load(nights_testing::writeNightFolder(stat.path(), night), {}, 0,
                                               {72, 144, 1000, 600});
        EXPECT_FALSE(series.motionGraph) << night.name;
        EXPECT_FALSE(series.phaseGraph) << night.name;
        EXPECT_FALSE(series.noiseGraph) << night.name;
        EXPECT_TRUE(series.clips.empty()) << night.name;
        EXPECT_EQ(series.nightLength(), 0) << night.name;
    }
    auto damaged = stat.path() / "3";
    std::filesystem::create_directories(damaged);
    // Three bytes are fewer than the 12 of the log's header, a start time of 8 and a mask of 4, so
    // the log cannot be read.
    engine_testing::writeFile(damaged / "eventlog.dat", {1, 2, 3});
    NightSeries series = NightSeries::load(damaged, {}, 0, {72, 144, 1000, 600});
    EXPECT_FALSE(series.motionGraph);
    EXPECT_EQ(series.nightLength(), 0);
}

TEST(NightSeriesTest, PhaseGraphOfAnEmptySeriesIsNone) {
    // With no seconds of motion the result is no graph at all, rather than a graph of length 0,
    // and callers have to test for it.
    GraphData empty;
    EXPECT_FALSE(orvelle::buildPhaseGraphFromRaw(empty));
}

} // namespace
