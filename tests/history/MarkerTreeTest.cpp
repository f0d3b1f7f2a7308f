#include "history/MarkerTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using orvelle::GraphViewport;
using orvelle::MarkerTree;
using orvelle::SoundEventGraphItem;
using orvelle::SoundEventInfo;

std::vector<SoundEventInfo> clipsAt(const std::vector<std::int32_t>& starts) {
    std::vector<SoundEventInfo> clips;
    for (std::int32_t start : starts)
        clips.push_back({start, start + 10, 100 + start % 7});
    return clips;
}

std::vector<std::int32_t> xs(const std::vector<SoundEventGraphItem*>& list) {
    std::vector<std::int32_t> result;
    for (const SoundEventGraphItem* node : list)
        result.push_back(node->x);
    return result;
}

TEST(MarkerTreeTest, ClosestNeighboursJoinFirst) {
    MarkerTree tree(clipsAt({100, 130, 1000}));
    const SoundEventGraphItem* root = tree.root();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root->x, 557);
    EXPECT_EQ(root->parent(), nullptr);
    ASSERT_FALSE(root->isLeaf());
    EXPECT_EQ(root->first()->x, 115);
    EXPECT_EQ(root->second()->x, 1000);
    EXPECT_EQ(root->first()->first()->x, 100);
    EXPECT_EQ(root->first()->parent(), root);
    EXPECT_EQ(root->second()->parent(), root);
    EXPECT_EQ(root->first()->first()->parent(), root->first());

    std::vector<SoundEventInfo> played;
    root->fillPlayList(played);
    EXPECT_EQ(played, clipsAt({100, 130, 1000}));
    EXPECT_TRUE(root->first()->haveItemInTree({130, 0, 0}));
    EXPECT_FALSE(root->first()->haveItemInTree({1000, 0, 0}));
}

TEST(MarkerTreeTest, MarkersSplitAtFortyPoints) {
    struct Case {
        std::vector<std::int32_t> starts;
        double zoom;
        double scale;
        std::vector<std::int32_t> markers;
    };
    for (const Case& c : std::vector<Case>{{{0, 300}, 10, 1, {150}},
                                           {{0, 500}, 10, 1, {0, 500}},
                                           {{0, 400}, 10, 1, {0, 400}}, // exactly 40 points splits
                                           {{0, 500}, 10, 2, {250}},    // 50 pixels are 25 points at scale 2
                                           {{100, 130, 1000}, 10, 1, {115, 1000}},
                                           {{100, 130, 1000}, 0.5, 1, {100, 130, 1000}},
                                           {{100, 130, 1000}, 100, 1, {557}},
                                           {{100, 130, 1000}, 0, 1, {}}}) {
        MarkerTree tree(clipsAt(c.starts));
        EXPECT_EQ(xs(tree.displayList(c.zoom, c.scale)), c.markers) << c.starts.size() << " at " << c.zoom;
    }
}

TEST(MarkerTreeTest, OneClipIsALeafRootAndNoneIsNoTree) {
    MarkerTree single(clipsAt({42}));
    ASSERT_NE(single.root(), nullptr);
    EXPECT_TRUE(single.root()->isLeaf());
    EXPECT_FALSE(single.root()->canSplit(1000, 1));
    EXPECT_EQ(xs(single.displayList(0.001, 1)), (std::vector<std::int32_t>{42}));

    MarkerTree none(std::vector<SoundEventInfo>{});
    EXPECT_EQ(none.root(), nullptr);
    EXPECT_TRUE(none.displayList(1, 1).empty());
}

TEST(MarkerTreeTest, ManyClipsMakeOneTreeOverAllOfThem) {
    std::vector<std::int32_t> starts;
    for (std::int32_t i = 0; i < 200; ++i)
        starts.push_back(i * 137 % 28000);
    std::sort(starts.begin(), starts.end());
    MarkerTree tree(clipsAt(starts));
    std::vector<SoundEventInfo> played;
    tree.root()->fillPlayList(played);
    EXPECT_EQ(played, clipsAt(starts));
    EXPECT_EQ(xs(tree.displayList(0.001, 1)), starts);
}

TEST(MarkerTreeTest, MarkerPositionsAndTaps) {
    GraphViewport view;
    view.graphRect = {72, 144, 1000, 600};
    view.nightLength = 3000;
    view.zoom = 1;
    struct Case {
        double seconds;
        double position;
        std::int32_t x;
    };
    for (const Case& c : std::vector<Case>{{5, 0, 72 + 20},
                                           {500, 0, 72 + 500},
                                           {500, 100, 72 + 400},
                                           {2990, 2000, 72 + 2980 - 2000}}) { // 20 pixels before the end
        view.position = c.position;
        EXPECT_EQ(view.soundEventDisplayX(c.seconds), c.x) << c.seconds;
    }
    view.position = 0;

    MarkerTree tree(clipsAt({100, 500}));
    auto list = tree.displayList(view.zoom, 1);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(orvelle::markerAt(list, view, 72 + 500 - 30, 100 + 500 % 7 + 30, 1), list[1]);
    EXPECT_EQ(orvelle::markerAt(list, view, 72 + 100, 100 + 100 % 7, 1), list[0]);
    EXPECT_EQ(orvelle::markerAt(list, view, 72 + 300, 100, 1), nullptr);
    EXPECT_EQ(orvelle::markerAt(list, view, 72 + 500, 300, 1), nullptr);
    // At scale 2 taps are in points and markers in pixels.
    EXPECT_EQ(orvelle::markerAt(list, view, (72 + 500) / 2.0, (100 + 500 % 7) / 2.0, 2), list[1]);
}

} // namespace
