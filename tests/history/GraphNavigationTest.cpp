/*
 * Drives GraphNavigation with touches and wheel steps and checks what they do to the GraphViewport
 * it was built on. The navigation writes zoom, position and velocity straight into that viewport,
 * so the tests read their results there. One moving finger pans, two pinch, and touchesEnded turns
 * a recent pan into a fling velocity. Times are passed in by the caller, which lets the tests set
 * the gap between a move and the lift exactly.
 */
#include "history/GraphNavigation.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using orvelle::GraphNavigation;
using orvelle::GraphViewport;
using Move = GraphNavigation::Move;

// A night of 10 hours on a rectangle 1000 pixels wide, at 1 second a pixel from second 10000.
GraphViewport nightViewport() {
    GraphViewport view;
    view.graphRect = {36, 72, 1000, 600};
    // This comes before zoom and position are set, because a new night length sets the zoom
    // itself, here to 36000 / 1000 = 36.
    view.updateMaxZoom(0, 36000);
    view.zoom = 1;
    view.position = 10000;
    return view;
}

TEST(GraphNavigationTest, PanMovesAndClamps) {
    struct Case {
        double fromX;
        double toX;
        double position;
    };
    // At zoom 1 the window spans 1000 seconds, so dragging 100 pixels to the left moves it 100
    // seconds later, and the last position allowed is 36000 - 1000 = 35000.
    for (const Case& c :
         std::vector<Case>{{500, 400, 10100}, {400, 500, 9900}, {0, 99999, 0}, {99999, 0, 35000}}) {
        GraphViewport view = nightViewport();
        GraphNavigation navigation(view, 1);
        navigation.touchesBegan(1, c.fromX);
        Move move{c.fromX, 300, c.toX, 300};
        navigation.touchesMoved({&move, 1}, 5);
        EXPECT_EQ(view.position, c.position) << c.fromX << " to " << c.toX;
    }
}

TEST(GraphNavigationTest, TouchDownStopsAFlingAndNotesTheTimeUnderIt) {
    GraphViewport view = nightViewport();
    view.velocity = 300;
    GraphNavigation navigation(view, 2);
    navigation.touchesBegan(1, 100);
    EXPECT_EQ(view.velocity, 0);
    // The touch comes in points: 100 at scale 2 is pixel 200, which lies 164 pixels right of the
    // graph's edge at 36, so the time is second 10164.
    EXPECT_EQ(navigation.touchTime(), 10000 + 1 * (200 - 36));
}

TEST(GraphNavigationTest, PinchZoomsAboutItsCentreWithinLimits) {
    struct Case {
        double previousGap;
        double gap;
        double zoom;
    };
    // The ratio is previous / current distance; a ratio of 0.5 or less or 2 or more is ignored.
    for (const Case& c : std::vector<Case>{{100, 200, 1},           // ratio 0.5
                                           {100, 150, 100.0 / 150}, // fingers apart: zoom in
                                           {150, 100, 1.5},
                                           {200, 100, 1}}) { // ratio 2
        GraphViewport view = nightViewport();
        GraphNavigation navigation(view, 1);
        // Both fingers move evenly about x 500, so the centre stays put and a change of position
        // comes from the zoom alone. For the ratio 1.5 the position becomes 10500 - 750 = 9750.
        std::vector<Move> moves{{500 - c.previousGap / 2, 300, 500 - c.gap / 2, 300},
                                {500 + c.previousGap / 2, 300, 500 + c.gap / 2, 300}};
        navigation.touchesMoved(moves, 1);
        EXPECT_DOUBLE_EQ(view.zoom, c.zoom) << c.previousGap << " to " << c.gap;
        EXPECT_DOUBLE_EQ(view.position + 500 * view.zoom, 10000 + 500) << "the centre's time stays";
    }

    GraphViewport view = nightViewport();
    GraphNavigation navigation(view, 1);
    // Each round multiplies the zoom by 100 / 150; without the lower limit 40 rounds would bring
    // it to about 9e-8. The 80 rounds outwards multiply by 1.5 and run into maxZoom, where the
    // whole night fits and the position has to be 0.
    for (int i = 0; i < 40; ++i) {
        std::vector<Move> in{{450, 300, 425, 300}, {550, 300, 575, 300}};
        navigation.touchesMoved(in, 1);
    }
    EXPECT_DOUBLE_EQ(view.zoom, GraphNavigation::MinZoom);
    for (int i = 0; i < 80; ++i) {
        std::vector<Move> out{{425, 300, 450, 300}, {575, 300, 550, 300}};
        navigation.touchesMoved(out, 1);
    }
    EXPECT_DOUBLE_EQ(view.zoom, view.maxZoom);
    EXPECT_EQ(view.position, 0);

    // Three moving fingers are neither a pan nor a pinch, so zoom and position must both stay.
    std::vector<Move> three{{1, 1, 2, 2}, {3, 3, 9, 9}, {5, 5, 7, 7}};
    view.zoom = 1;
    view.position = 500;
    navigation.touchesMoved(three, 1);
    EXPECT_EQ(view.zoom, 1);
    EXPECT_EQ(view.position, 500);
}

TEST(GraphNavigationTest, FlingAfterAFastPan) {
    struct Case {
        double zoom;
        std::vector<Move> pinchBefore; // a two-finger move at time 9.98
        double liftAfter;
        double velocity;
    };
    // The gap grows from 100 to 200 pixels, which leaves the zoom alone. Even so, a pinch this
    // shortly before the pan keeps the lift from starting a fling.
    std::vector<Move> ignoredPinch{{100, 300, 50, 300}, {200, 300, 250, 300}}; // ratio 0.33
    for (const Case& c : std::vector<Case>{{1, {}, 0.05, 800},
                                           {0.25, {}, 0.05, 1920 * 0.25}, // 160 s over 0.05 s, capped
                                           {1, {}, 0.1, 0},               // too late
                                           {1, {}, 0, 0},                 // no time: no fling
                                           {1, ignoredPinch, 0.05, 0}}) {
        GraphViewport view = nightViewport();
        view.zoom = c.zoom;
        GraphNavigation navigation(view, 1);
        navigation.touchesBegan(1, 540);
        if (!c.pinchBefore.empty())
            navigation.touchesMoved(c.pinchBefore, 9.98);
        // Velocity is in seconds of the night per second: 40 / 0.05 = 800. At zoom 0.25 the same
        // 40 seconds are 160 pixels, or 3200 pixels a second, which the cap cuts to 1920, giving
        // 480.
        Move pan{540, 300, 540 - 40 / c.zoom, 300}; // 40 seconds
        navigation.touchesMoved({&pan, 1}, 10);
        navigation.touchesEnded(10 + c.liftAfter);
        // The time between move and lift is a difference of doubles near 10 and not exactly 0.05,
        // so the velocity is compared with a relative tolerance.
        EXPECT_NEAR(view.velocity, c.velocity, 1e-3 * c.velocity + 1e-9)
            << c.zoom << " after " << c.liftAfter;
    }

    // A lift without a move since the last lift does not fling again.
    GraphViewport view = nightViewport();
    GraphNavigation navigation(view, 1);
    Move pan{540, 300, 500, 300};
    navigation.touchesMoved({&pan, 1}, 10);
    navigation.touchesEnded(10.05);
    // Cleared by hand, so that a second fling from the same pan would show as a velocity other
    // than 0.
    view.velocity = 0;
    navigation.touchesEnded(10.06);
    EXPECT_EQ(view.velocity, 0);
}

TEST(GraphNavigationTest, WheelZoomsAboutThePointer) {
    GraphViewport view = nightViewport();
    GraphNavigation navigation(view, 1);
    double under = view.position + 300 * view.zoom;
    // A step in multiplies the zoom by 0.9 and a step out by 1.1, so one of each ends at 0.99 and
    // not at 1. The position moves to 10030 and then 10003 to hold second 10300 under the pointer.
    navigation.wheel(300, true, 1);
    EXPECT_DOUBLE_EQ(view.zoom, 0.9);
    EXPECT_DOUBLE_EQ(view.position + 300 * view.zoom, under);
    navigation.wheel(300, false, 2);
    EXPECT_DOUBLE_EQ(view.zoom, 0.9 * 1.1);
    EXPECT_DOUBLE_EQ(view.position + 300 * view.zoom, under);
}

} // namespace
