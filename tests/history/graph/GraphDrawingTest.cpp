/*
 * Checks how series, labels, the overview strip and whole frames are turned into primitives, using
 * a canvas that records them instead of drawing. Series bytes go through a level of detail and a
 * window of visible pairs, and come out as lines, quads and hatching tiles that the tests find by
 * kind, colour or name. Lines are recorded at once while fills wait in a batch, so tests that draw
 * directly call beginFrame first and flush before they look at quads. The second fixture goes one
 * step higher: it opens a complete night and lets the frame code choose what each mode shows. The
 * 24-hour setting is shared, so it is set and removed around each test.
 */
#include "core/settings/DataSource.h"
#include "history/GraphData.h"
#include "history/graph/GLGraphViewPrivateData.h"
#include "history/graph/GraphUtil.h"
#include "history/graph/ProgressBar.h"
#include "history/graph/SeriesDrawing.h"
#include "tests/history/graph/RecordingGraphCanvas.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

namespace {

using graph_testing::Primitive;
using graph_testing::RecordingGraphCanvas;
using Kind = graph_testing::Primitive::Kind;
using orvelle::GraphData;
using orvelle::GraphUtil;
using orvelle::SeriesStyle;

// The lower edge is at 72 and the upper at 672. A byte b is drawn at 72 + 600 x b / 256, so 128
// lands at 372.
constexpr gl::GLRect Rect{36, 72, 1000, 600};
constexpr gl::GLColor Fill{10, 20, 30, 255};
constexpr gl::GLColor Line{200, 100, 50, 255};
constexpr gl::GLColor Hatch{255, 255, 255, 0x80};

// Takes one byte for each second of the night. The caller owns the result and may recolour it
// before use.
std::unique_ptr<GraphData> series(std::vector<std::uint8_t> bytes) {
    auto data = std::make_unique<GraphData>();
    data->setSourceData(std::move(bytes));
    data->fillColor = Fill;
    data->lineColor = Line;
    return data;
}

// A motion-like series: a different byte every few seconds.
std::vector<std::uint8_t> varied(std::size_t seconds) {
    std::vector<std::uint8_t> bytes(seconds);
    // The bytes run from 40 to 239 (40, 49, 58 for the first three), so they fit in a byte and
    // never hit 0, which would count as no data and be hatched.
    for (std::size_t i = 0; i < seconds; ++i)
        bytes[i] = std::uint8_t(40 + (i * 7919 / 13) % 200);
    return bytes;
}

class GraphDrawingTest : public ::testing::Test {
protected:
    // Twelve-hour labels are fixed here so that expected texts such as "7:00A" do not depend on a
    // default. util keeps a pointer to the canvas, which is declared before it and so outlives it.
    GraphDrawingTest() {
        orvelle::DataSource::data().setObject("Clocks24hMode", false);
        util.setCanvas(&canvas);
    }
    ~GraphDrawingTest() override { orvelle::DataSource::data().removeObjectForKey("Clocks24hMode"); }

    testing_support::TemporaryHome home;
    RecordingGraphCanvas canvas;
    GraphUtil util;
};

TEST_F(GraphDrawingTest, AFlatSeriesIsOneRunAcrossTheWindow) {
    // 3600 s across 1000 pixels: level 4 (225 pairs), 16 / 3.6 pixels a pair.
    auto flat = series(std::vector<std::uint8_t>(3600, 128));
    // A level 4 pair covers 3600 / 225 = 16 seconds, or about 4.44 pixels at 3.6 seconds a pixel.
    // The end is then about 1027.1, and one step further is about 1031.6.
    const double step = 16 / 3.6, end = 36 + 223 * step;
    for (SeriesStyle style : {SeriesStyle::FilledSteps, SeriesStyle::FilledSlopes, SeriesStyle::Outline}) {
        SCOPED_TRACE(int(style));
        canvas.beginFrame();
        orvelle::drawData(*flat, util, Rect, 3.6, 0, style);
        // Without the flush the fills would still be in the batch and the quad counts below would
        // be short.
        canvas.flush();
        const std::vector<Primitive> quads = canvas.of(Kind::Quad), lines = canvas.of(Kind::Line);
        ASSERT_EQ(lines.size(), 2u);
        EXPECT_DOUBLE_EQ(lines[0].at[0].x, 36);
        EXPECT_NEAR(lines[0].at[1].x, end, 1e-9);
        for (const Primitive& line : lines)
            EXPECT_EQ(line.at[0].y, 372) << "72 + 600 x 128 / 256";
        if (style == SeriesStyle::Outline) {
            EXPECT_TRUE(quads.empty());
            continue;
        }
        // One rectangle, with slopes too (the flat slope to the last pair joins it).
        ASSERT_EQ(quads.size(), 1u);
        EXPECT_EQ(quads[0].at[0].x, 36);
        EXPECT_EQ(quads[0].at[0].y, 72);
        EXPECT_EQ(quads[0].at[1].y, 372);
        // Slopes reach one pair further than steps, because the fill runs on to where the slope
        // ends.
        EXPECT_NEAR(quads[0].at[3].x, style == SeriesStyle::FilledSlopes ? end + step : end, 1e-9);
        EXPECT_TRUE(canvas.named("noactive").empty());
    }
}

TEST_F(GraphDrawingTest, TheWindowOfPairsStaysWithinTheLevel) {
    // 3600 s at one second a pixel: level 2 (900 pairs) four pixels a pair.
    auto night = series(varied(3600));
    const GraphData::Level level = night->graphLevelForZoom(1);
    // Fatal, since the pair numbers below hold only for a level of four seconds a pair.
    ASSERT_EQ(level.item->count, 900);
    struct Case {
        double position;
        std::int32_t first, last;
    };
    // The window is 1000 pixels, or 250 pairs, wide. At position 1000 the left edge is pair 250,
    // giving 250 - 1 = 249 and 250 + 250 + 3 = 503. At 0 the first would be -1 and is held at 0;
    // at 2600 the last would be 903 and is held at 900.
    const Case cases[] = {
        {0, 0, 253},      // never below pair 0
        {1000, 249, 503}, // one pair before, three after
        {2600, 649, 900}, // the night's end: the level's count
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.position);
        orvelle::PairWindow window = orvelle::visiblePairs(*level.item, level.step, Rect, 1, test.position);
        EXPECT_EQ(window.first, test.first);
        EXPECT_EQ(window.last, test.last);
    }
    // At position 0 the first run starts at pair 0, on the rectangle's left edge.
    canvas.beginFrame();
    // No flush is needed before looking at this one: an outline is made of lines only, which do
    // not wait in the batch.
    orvelle::drawData(*night, util, Rect, 1, 0, SeriesStyle::Outline);
    ASSERT_FALSE(canvas.drawn.empty());
    EXPECT_EQ(canvas.drawn.front().at[0].x, 36);
}

TEST_F(GraphDrawingTest, StepsAndSlopesAndOutlines) {
    // Two runs: 0x40, then 0xc0 from second 1800 (pair 450 of level 2), seen from second 1000.
    std::vector<std::uint8_t> bytes(3600, 0x40);
    std::fill(bytes.begin() + 1800, bytes.end(), 0xc0);
    auto night = series(bytes);
    // 0x40 is a quarter of 256 and 0xc0 three quarters, so the heights are 222 and 522.
    const double low = 72 + 150, high = 72 + 450;
    // Pair 450 starts at second 1800, which is 800 pixels into a window that begins at second
    // 1000: x = 836.
    const double edge = 36 - 1000 + 450 * 4;
    struct Case {
        SeriesStyle style;
        double riseEndX; // where the line from the first run reaches the second
    };
    // The rise starts at 832 in each style. Steps and the outline go straight up there, while
    // slopes take the width of one pair and arrive at 836.
    for (const Case& test : {Case{SeriesStyle::FilledSteps, edge - 4}, Case{SeriesStyle::FilledSlopes, edge},
                             Case{SeriesStyle::Outline, edge - 4}}) {
        SCOPED_TRACE(int(test.style));
        canvas.beginFrame();
        orvelle::drawData(*night, util, Rect, 1, 1000, test.style);
        canvas.flush();
        const std::vector<Primitive> lines = canvas.of(Kind::Line);
        ASSERT_GE(lines.size(), 2u);
        EXPECT_EQ(lines[0].at[0].y, low);
        EXPECT_EQ(lines[1].at[0].x, edge - 4);
        EXPECT_EQ(lines[1].at[1].x, test.riseEndX);
        EXPECT_EQ(lines[1].at[1].y, high);
        // Fills wait in the batch and land over the outlines.
        if (test.style != SeriesStyle::Outline) {
            ASSERT_FALSE(canvas.of(Kind::Quad).empty());
            EXPECT_EQ(canvas.drawn.back().kind, Kind::Quad);
            EXPECT_EQ(canvas.drawn.front().kind, Kind::Line);
        }
    }
}

TEST_F(GraphDrawingTest, ANoiseColumnWithoutDataIsHatched) {
    // A zero byte means no data, so the whole width is hatched here instead of being filled at
    // height 0.
    auto silent = series(std::vector<std::uint8_t>(3600, 0));
    canvas.beginFrame();
    orvelle::drawData(*silent, util, Rect, 3.6, 0, SeriesStyle::FilledSlopes);
    canvas.flush();
    // From 36 to the last pair's left edge (int 1027.1): 70 tiles of 14 pixels and one of 11.
    const std::vector<Primitive> tiles = canvas.named("noactive");
    ASSERT_EQ(tiles.size(), 71u);
    EXPECT_EQ(tiles.front().at[0].x, 36);
    EXPECT_EQ(tiles.back().at[3].x, 1027);
    // The last tile is cut in the texture as well as on screen, 11 texels for 11 pixels, so the
    // pattern keeps its scale instead of being squeezed.
    EXPECT_EQ(tiles.back().texels[3].x - tiles.back().texels[0].x, 11);
    for (const Primitive& tile : tiles) {
        EXPECT_EQ(tile.color, Hatch);
        EXPECT_EQ(tile.at[0].y, 72);
        EXPECT_EQ(tile.at[1].y, 672);
        EXPECT_EQ(tile.texels[1].y - tile.texels[0].y, 16) << "the tile stretched to the full height";
    }
    // The hatched stretch is closed by one line at each end, in the same colour as the tiles.
    const std::vector<Primitive> edges = canvas.of(Kind::Line, Hatch);
    ASSERT_EQ(edges.size(), 2u);
    EXPECT_EQ(edges[0].at[0].x, 36);
    EXPECT_EQ(edges[1].at[0].x, 1027);
}

TEST_F(GraphDrawingTest, HourLabels) {
    struct Case {
        double seconds;
        std::int32_t offset;
        bool clocks24h;
        const char* text;
    };
    // Seconds within the minute are dropped, so 12:00:59 reads "12:00P". In twelve-hour form the
    // hour after midnight is 12, not 0. A time before the reference date wraps into the previous
    // day: -60 is 23:59 and not a negative hour.
    const Case cases[] = {
        {5 * 60, 0, false, "12:05A"},
        {13 * 3600, 0, false, "1:00P"},
        {12 * 3600 + 59, 0, false, "12:00P"},
        {7 * 3600 + 5 * 60, 0, true, "7:05"},
        {86400 * 9000.0 + 23 * 3600, 3600, true, "0:00"}, // the offset moves into the next day
        {-60, 0, true, "23:59"},                          // before 2001
    };
    for (const Case& test : cases)
        EXPECT_EQ(GraphUtil::hourLabel(test.seconds, test.offset, test.clocks24h), test.text) << test.text;
    // hourLabel is given the clock format, while getHourLabel reads the setting when called, so
    // changing it here is enough. The fixture's destructor removes it again.
    orvelle::DataSource::data().setObject("Clocks24hMode", true);
    EXPECT_EQ(GraphUtil::getHourLabel(13 * 3600, 0), "13:00");
}

orvelle::GraphViewport wholeNight(std::int32_t length, std::int32_t width) {
    orvelle::GraphViewport viewport;
    viewport.graphRect = {36, 72, width, 300};
    // The rectangle must be set first, because the widest zoom is the night's length divided by
    // its width: 3600 seconds over 1000 pixels is 3.6.
    viewport.updateMaxZoom(length, length);
    return viewport;
}

TEST_F(GraphDrawingTest, TheSliderStandsForTheWindow) {
    struct Case {
        const char* name;
        orvelle::GraphViewport viewport;
        double scale;
        bool retina;
        orvelle::ProgressBar::Span span;
    };
    orvelle::GraphViewport zoomedIn = wholeNight(8 * 3600, 713);
    // At this zoom 713 pixels show about 119 of 28800 seconds. On the 484-pixel track that is a
    // slider of 2 pixels, so the sprite's 22 are used instead.
    zoomedIn.zoom = 1.0 / 6;
    orvelle::GraphViewport atEnd = zoomedIn;
    atEnd.zoom = 10;
    // The far position is clamped using the current zoom, so the zoom has to be set before it. The
    // window spans 7130 seconds and starts at 28800 - 7130 = 21670, which puts the slider at 147 +
    // 364 = 511 with a width of 119.
    atEnd.setPos(1e9, true);
    const Case cases[] = {
        {"whole night", wholeNight(7200, 713), 1, false, {147, 631}},
        {"whole night, of another length", wholeNight(9 * 3600 + 17, 713), 1, false, {147, 631}},
        {"whole night on a retina screen", wholeNight(7200, 1426), 2, true, {312, 1244}},
        {"narrower than the sprite", zoomedIn, 1, false, {147, 147 + 22}},
        {"at the night's end", atEnd, 1, false, {511, 511 + 119}},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        orvelle::ProgressBar bar{test.viewport};
        bar.scale = test.scale;
        bar.retina = test.retina;
        EXPECT_EQ(bar.sliderSpan(22), test.span);
    }
}

TEST_F(GraphDrawingTest, TheOverviewStripAndTheTimeIndicator) {
    orvelle::GraphViewport viewport = wholeNight(3600, 1000);
    orvelle::ProgressBar bar{viewport};
    bar.nightStart = 7 * 3600;
    bar.touchTime = 360; // 100 pixels in at 3.6 s a pixel
    canvas.beginFrame();
    bar.draw(util);
    canvas.flush();
    // The touch time is already set, but the indicator stays out until its own flag is on.
    EXPECT_TRUE(canvas.named("timeline").empty());
    // The slider in three pieces over the track, the two grey lines, four labels.
    const std::vector<Primitive> slider = canvas.named("slider");
    ASSERT_EQ(slider.size(), 3u);
    EXPECT_EQ(slider[0].at[0].x, 147);
    EXPECT_EQ(slider[2].at[3].x, 631);
    EXPECT_EQ(slider[1].texels[0].x, slider[1].texels[2].x) << "the middle stretches one texel column";
    EXPECT_EQ(canvas.of(Kind::Line, {0x60, 0x60, 0x60, 0xff}).size(), 2u);
    const std::vector<Primitive> labels = canvas.of(Kind::Text);
    ASSERT_EQ(labels.size(), 4u);
    EXPECT_EQ(labels[0].name, "7:00A");
    EXPECT_EQ(labels[0].at[0].x, 140 - 50);
    EXPECT_EQ(labels[1].name, "8:00A");
    EXPECT_EQ(labels[1].at[0].x, 635);
    EXPECT_EQ(labels[3].scale, 0.8);

    bar.timeIndicatorShown = true;
    canvas.beginFrame();
    bar.draw(util);
    canvas.flush();
    const std::vector<Primitive> indicator = canvas.named("timeline");
    ASSERT_EQ(indicator.size(), 1u);
    // The touched time is at x = 136, and the indicator's sprite begins one pixel to its left.
    EXPECT_EQ(indicator[0].at[0].x, 36 + 100 - 1);
    EXPECT_EQ(indicator[0].at[1].y, 300) << "as high as the rectangle";
    // 360 seconds after 7:00 gives the text, so the label follows the touched time and not the
    // window's start.
    const std::vector<Primitive> time = canvas.named("7:06A");
    ASSERT_EQ(time.size(), 1u);
    EXPECT_EQ(time[0].color, (gl::GLColor{0, 0, 0, 0xff}));
    EXPECT_EQ(time[0].at[0].x, 36 + 100 + 7 - 25);

    // Nothing without a night.
    orvelle::GraphViewport empty;
    empty.graphRect = viewport.graphRect;
    orvelle::ProgressBar none{empty};
    canvas.beginFrame();
    none.draw(util);
    canvas.flush();
    EXPECT_TRUE(canvas.drawn.empty());
}

// Builds a full night on top of the drawing fixture and draws it through the same recording
// canvas, so frames can be searched by series colour.
class GraphFrameTest : public GraphDrawingTest {
protected:
    // A night of the given length: motion, its phases, noise and optionally column 1.
    void open(std::int32_t seconds, bool camera, std::vector<orvelle::SoundEventInfo> clips = {}) {
        orvelle::NightSeries night;
        night.motionGraph = series(varied(std::size_t(seconds)));
        // The phases are computed from the motion series, so that one has to be filled in first.
        // They get a line colour of their own, by which the tests recognise them.
        night.phaseGraph = orvelle::buildPhaseGraphFromRaw(*night.motionGraph);
        night.phaseGraph->lineColor = {1, 2, 3, 255};
        night.noiseGraph = series(varied(std::size_t(seconds)));
        night.noiseGraph->fillColor = NoiseFill;
        if (camera) {
            night.cameraGraph = series(varied(std::size_t(seconds)));
            night.cameraGraph->fillColor = gl::GLColor::fromNumber(0x54a500ff);
        }
        night.clips = std::move(clips);
        // Set before the night opens, for the same reason as in wholeNight: the opening zoom
        // depends on the width.
        state.viewport.graphRect = Rect;
        state.openNight(std::move(night));
    }
    std::vector<Primitive> frame(std::int32_t mode) {
        // Zero elapsed time keeps the window where it is. The tests read the record right after
        // this call, so beginning and flushing the frame is left to drawFrame.
        state.drawFrame(mode, 0);
        return canvas.drawn;
    }

    static constexpr gl::GLColor NoiseFill{9, 9, 9, 99};
    orvelle::GLGraphViewPrivateData state{canvas, 1};
};

TEST_F(GraphFrameTest, EachModeDrawsItsSeries) {
    // At 3.6 seconds a pixel the clips are 2400 / 3.6, about 667 pixels apart, too far to share a
    // marker. That is why two play buttons are expected.
    open(3600, true, {{600, 610, 200}, {3000, 3004, 300}});
    const gl::GLColor camera = gl::GLColor::fromNumber(0x54a500ff), phases{1, 2, 3, 255};
    struct Case {
        std::int32_t mode;
        bool phaseOutline, noise, cameraFill, markers;
    };
    const Case cases[] = {
        {0, false, false, false, false},
        {1, true, false, true, false},
        {2, true, true, false, true},
        {3, false, true, false, true},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.mode);
        frame(test.mode);
        // Mode 0 draws lines in the phases' colour too, as the edge of its filled steps; the
        // table's column marks the modes that show the phases as an outline only.
        EXPECT_EQ(!canvas.of(Kind::Line, phases).empty(), test.phaseOutline || test.mode == 0);
        EXPECT_EQ(!canvas.of(Kind::Quad, NoiseFill).empty(), test.noise);
        EXPECT_EQ(!canvas.of(Kind::Quad, camera).empty(), test.cameraFill);
        EXPECT_EQ(canvas.named("btn_play").size(), test.markers ? 2u : 0u);
    }
    // Mode 0 fills the phases in steps: no fill quad slopes (every quad is a rectangle).
    frame(0);
    // Corners 1 and 3 are the upper left and upper right ones, so equal heights mean a flat top.
    for (const Primitive& quad : canvas.of(Kind::Quad))
        EXPECT_EQ(quad.at[1].y, quad.at[3].y);
    // Mode 1 without a column 1 draws the phases only.
    open(3600, false);
    // Opening the second night replaces the first, so its column 1 must not linger in this frame.
    frame(1);
    EXPECT_FALSE(canvas.of(Kind::Line, phases).empty());
    EXPECT_TRUE(canvas.of(Kind::Quad).empty());
}

TEST_F(GraphFrameTest, ANightWithoutMotionOrAZoomDrawsNothing) {
    orvelle::NightSeries night;
    // Noise and a clip are given on purpose: they must stay undrawn in every mode when the motion
    // series is absent.
    night.noiseGraph = series(varied(600));
    night.clips = {{100, 110, 150}};
    state.viewport.graphRect = Rect;
    state.openNight(std::move(night));
    for (std::int32_t mode = 0; mode < 4; ++mode)
        EXPECT_TRUE(frame(mode).empty()) << mode;
}

TEST_F(GraphFrameTest, AFrameCostsTheSameForAnyNightLength) {
    std::vector<orvelle::SoundEventInfo> clips;
    for (std::int32_t i = 0; i < 200; ++i)
        clips.push_back({i * 100, i * 100 + 5, 150});
    // The limit is built from the rectangle's width alone, about 3038 primitives here: some per
    // column of three pixels or more, some per hatching tile of 14, and a fixed rest. Work that
    // grows with the night's seconds would exceed it at 24 hours.
    const std::size_t bound = 8 * (Rect.w / 3 + 4) + 4 * (Rect.w / 14 + 2) + 50;
    for (std::int32_t hours : {1, 24}) {
        SCOPED_TRACE(hours);
        open(hours * 3600, true, clips);
        for (std::int32_t mode = 0; mode < 4; ++mode)
            EXPECT_LE(frame(mode).size(), bound) << mode;
    }
}

} // namespace
