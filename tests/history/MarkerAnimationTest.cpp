/*
 * Checks how markers glide between a parent and its two children when the zoom changes. A
 * MarkerTree gives the list of nodes to show, and each call of animateMarkers advances that list
 * by one frame and returns the sprites to draw. The list is changed in place: a node is replaced
 * by its children, or two children by their parent, so the same list must be passed from frame to
 * frame. It holds plain pointers into the tree, which therefore has to outlive it.
 */
#include "history/MarkerAnimation.h"

#include "history/MarkerTree.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using orvelle::animateMarkers;
using orvelle::GraphViewport;
using orvelle::MarkerSprite;
using orvelle::MarkerTree;
using orvelle::SoundEventInfo;

// The night's length is set directly, because updateMaxZoom would also choose a zoom of its own.
GraphViewport viewportAt(double zoom) {
    GraphViewport view;
    view.graphRect = {0, 72, 1000, 600};
    view.nightLength = 20000;
    view.zoom = zoom;
    return view;
}

// Two clips 5000 seconds apart: one marker at 200 seconds a pixel, two at 10.
MarkerTree twoClips() {
    return MarkerTree(std::vector<SoundEventInfo>{{1000, 1010, 100}, {6000, 6010, 300}});
}

TEST(MarkerAnimationTest, ZoomingInSplitsOverTenFrames) {
    MarkerTree tree = twoClips();
    // At 200 seconds a pixel the clips are 25 pixels apart, too close for two markers, so the list
    // starts with the root alone.
    auto list = tree.displayList(200, 1);
    ASSERT_EQ(list.size(), 1u);
    GraphViewport view = viewportAt(10);
    // The root at 3500 s (350 px) and height 200; the children go to 100 px and 600 px.
    for (std::int32_t k = 1; k <= 10; ++k) {
        std::vector<MarkerSprite> sprites = animateMarkers(list, tree.root(), view, 1, nullptr);
        ASSERT_EQ(list.size(), 2u);
        // Position and height move by a tenth of the way per frame, measured from the parent: at k
        // = 1 the first marker is at 350 - 25 = 325 and at height 190.
        std::vector<MarkerSprite> expected{{350 + (100 - 350) * k / 10, 200 + (100 - 200) * k / 10, false},
                                           {350 + (600 - 350) * k / 10, 200 + (300 - 200) * k / 10, false}};
        EXPECT_EQ(sprites, expected) << "frame " << k;
    }
    // The counter is back at 0 once the move is over; the next call must then draw both markers at
    // rest.
    EXPECT_EQ(list[0]->animation, 0);
    EXPECT_EQ(list[1]->animation, 0);
    EXPECT_EQ(animateMarkers(list, tree.root(), view, 1, nullptr),
              (std::vector<MarkerSprite>{{100, 100, false}, {600, 300, false}}));
}

TEST(MarkerAnimationTest, ZoomingOutMergesBackIntoTheParent) {
    MarkerTree tree = twoClips();
    auto list = tree.displayList(10, 1);
    ASSERT_EQ(list.size(), 2u);
    GraphViewport view = viewportAt(100); // children 50 px apart: below 40 points at scale 2
    for (std::int32_t k = 1; k <= 10; ++k) {
        std::vector<MarkerSprite> sprites = animateMarkers(list, tree.root(), view, 2, nullptr);
        // The first marker keeps 20 px from the night's start; on the tenth frame the parent
        // takes the place of both.
        ASSERT_EQ(sprites.size(), k < 10 ? 2u : 1u) << "frame " << k;
        // Second 1000 would be at pixel 10 but is held at 20, and the parent is at 3500 / 100 =
        // 35. Multiplying before the integer division matters: at k = 1 it gives 15 / 10 = 1, so x
        // is 21.
        EXPECT_EQ(sprites[0].x, 20 + (35 - 20) * k / 10);
    }
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0], tree.root());
    EXPECT_EQ(animateMarkers(list, tree.root(), view, 2, nullptr),
              (std::vector<MarkerSprite>{{35, 200, false}}));
}

TEST(MarkerAnimationTest, OneClipNeverAnimatesAndPlayingShowsStop) {
    MarkerTree tree(std::vector<SoundEventInfo>{{1000, 1010, 100}});
    auto list = tree.displayList(10, 1);
    // A lone clip is a root with neither parent nor children, so there is nothing to move to at
    // any of these zooms.
    for (double zoom : {10.0, 2.0, 19.0}) {
        GraphViewport view = viewportAt(zoom);
        SoundEventInfo playing{1000, 1010, 100};
        std::vector<MarkerSprite> sprites = animateMarkers(list, tree.root(), view, 1, &playing);
        ASSERT_EQ(sprites.size(), 1u);
        EXPECT_TRUE(sprites[0].stop);
        EXPECT_EQ(list[0]->animation, 0);
    }

    MarkerTree two = twoClips();
    auto markers = two.displayList(10, 1);
    // Only the marker that holds the playing clip shows stop; the other keeps its play sign.
    SoundEventInfo second{6000, 6010, 300};
    std::vector<MarkerSprite> sprites = animateMarkers(markers, two.root(), viewportAt(10), 1, &second);
    EXPECT_EQ(sprites, (std::vector<MarkerSprite>{{100, 100, false}, {600, 300, true}}));
}

TEST(MarkerAnimationTest, OffTheGraphOrWithoutZoomNothingIsDrawn) {
    MarkerTree tree = twoClips();
    auto list = tree.displayList(10, 1);
    GraphViewport view = viewportAt(10);
    view.position = 5000; // the first marker at -400 px
    EXPECT_EQ(animateMarkers(list, tree.root(), view, 1, nullptr),
              (std::vector<MarkerSprite>{{100, 300, false}}));
    EXPECT_TRUE(animateMarkers(list, tree.root(), viewportAt(0), 1, nullptr).empty());
    // A marker off the graph is left out of the sprites but stays in the list, and a zoom of 0
    // leaves the list as it was.
    EXPECT_EQ(list.size(), 2u);
}

} // namespace
