/*
 * Checks the viewport's arithmetic: zoom in seconds per pixel, position as the second at the left
 * edge, and velocity in seconds per second. A night's length, the longer of its two series, sets
 * the zoom through updateMaxZoom or openNight; setPos then moves the window and animate carries a
 * fling on frame by frame. The graph's width has to be set first, since the zoom is worked out
 * from it.
 */
#include "history/GraphViewport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using orvelle::GraphViewport;

// The width is what the expected numbers depend on; the left edge and the height don't enter into
// these tests.
GraphViewport viewport(std::int32_t width) {
    GraphViewport view;
    view.graphRect = {72, 144, width, 600};
    return view;
}

TEST(GraphViewportTest, LoadZoomShowsTheWholeNightAndAtLeastAnHour) {
    struct Case {
        std::int32_t phases;
        std::int32_t motion;
        double zoom;
    };
    for (const Case& c : std::vector<Case>{{7200, 7000, 7200.0 / 1200}, // 2 hours
                                           {0, 1200, 3600.0 / 1200},    // 20 minutes: one hour across
                                           {-1, 99000, 99000.0 / 1200}}) {
        GraphViewport view = viewport(1200);
        view.updateMaxZoom(c.phases, c.motion);
        EXPECT_DOUBLE_EQ(view.zoom, c.zoom) << c.motion;
        EXPECT_DOUBLE_EQ(view.maxZoom, c.zoom) << c.motion;
    }
}

TEST(GraphViewportTest, SameLengthKeepsTheZoomAndNoWidthChangesNothing) {
    GraphViewport view = viewport(1200);
    view.updateMaxZoom(7200, 0);
    view.zoom = 1;
    // The longer series is still 7200 seconds, though it is now the other one, so the zoom chosen
    // by hand survives. At 14400 the length differs and the zoom is set anew to 14400 / 1200.
    view.updateMaxZoom(0, 7200);
    EXPECT_EQ(view.zoom, 1);
    view.updateMaxZoom(0, 14400);
    EXPECT_DOUBLE_EQ(view.zoom, 12);

    GraphViewport empty = viewport(0);
    empty.updateMaxZoom(7200, 7200);
    EXPECT_EQ(empty.zoom, 0);
    EXPECT_EQ(empty.nightLength, 0);
}

TEST(GraphViewportTest, AShorterNightOpensWithinItself) {
    GraphViewport view = viewport(1000);
    view.openNight(0, 36000);
    view.zoom = 1;
    view.setPos(30000, true);
    // Position 30000 lies beyond a night of 7200 seconds, so a change of length must reset the
    // position along with the zoom.
    view.openNight(0, 7200);
    EXPECT_DOUBLE_EQ(view.zoom, 7.2);
    EXPECT_EQ(view.position, 0);
    view.zoom = 1;
    view.setPos(5000, true);
    view.openNight(7200, 0); // the same length keeps zoom and position
    EXPECT_EQ(view.zoom, 1);
    EXPECT_EQ(view.position, 5000);
}

TEST(GraphViewportTest, ClampedPositionKeepsTheNightInTheWindow) {
    GraphViewport view = viewport(1000);
    view.updateMaxZoom(0, 20000);
    view.zoom = 2; // 2000 seconds across
    struct Case {
        double seconds;
        bool clamp;
        double position;
    };
    for (const Case& c : std::vector<Case>{{500, true, 500},
                                           {19000, true, 18000},
                                           {-30, true, 0},
                                           {19000, false, 19000},
                                           {-30, false, -30}}) {
        view.setPos(c.seconds, c.clamp);
        EXPECT_EQ(view.position, c.position) << c.seconds;
    }
    // The window would span 30000 seconds of a night of 20000, making the last position -10000.
    // The lower limit of 0 has to win over it.
    view.zoom = 30; // wider than the night
    view.setPos(100, true);
    EXPECT_EQ(view.position, 0);
}

TEST(GraphViewportTest, FlingMovesSlowsAndStops) {
    GraphViewport view = viewport(1000);
    view.updateMaxZoom(0, 36000);
    view.zoom = 1;
    view.setPos(10000, true);
    view.velocity = 800;
    view.animate(0.1);
    // The step uses the velocity from before the slowing: 800 * 0.1 = 80 seconds. Only then does
    // the velocity drop, to 480.
    EXPECT_DOUBLE_EQ(view.position, 10080);
    EXPECT_DOUBLE_EQ(view.velocity, 800 - 4 * 800 * 0.1);
    int frames = 0;
    // Each frame keeps 14/15 of the velocity, which alone would not reach exactly 0 soon; the cut
    // below 10 pixels a second ends the fling after some 60 frames. The frame limit keeps a broken
    // stop from hanging the test.
    while (view.velocity != 0 && frames < 10000) {
        view.animate(1.0 / 60);
        ++frames;
    }
    EXPECT_LT(frames, 10000);
    EXPECT_GT(view.position, 10080);
    double still = view.position;
    view.animate(1);
    EXPECT_EQ(view.position, still);

    view.velocity = 9; // below 10 pixels a second: stops after one step
    view.animate(0.1);
    EXPECT_EQ(view.velocity, 0);
}

} // namespace
