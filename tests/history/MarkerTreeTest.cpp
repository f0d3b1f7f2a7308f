/*
 * Checks the binary tree that groups a night's clips into markers. Neighbours with the smallest
 * distance join first, and a joined node sits halfway between its children; displayList then walks
 * down from the root and splits a node where its children are far enough apart on the screen. The
 * tests compare small trees with numbers worked out by hand and large ones with a slow, plain
 * version of the joining rule. Clips are given in order of their start, and markerAt finds the
 * marker under a tap in a displayed list.
 */
#include "history/MarkerTree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace {

using orvelle::GraphViewport;
using orvelle::MarkerTree;
using orvelle::SoundEventGraphItem;
using orvelle::SoundEventInfo;

// The height varies with the start (100 + start % 7), so a wrong pairing can also show in the y
// values.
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

// The gap of 30 between 100 and 130 is smaller than the 870 after it, so those two join at 115.
// The root is then (115 + 1000) / 2 = 557, with the half dropped.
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
    // The clip is found by its start alone: end and height are 0 here and match no clip in the
    // tree.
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
    // The distance counted is the one between a node's two children, divided by zoom and scale.
    // For 100, 130 and 1000 at zoom 10 the root splits, with 885 / 10 = 88.5 points, but the node
    // at 115 does not, with only 3. A zoom of 0 gives no markers.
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
    // A leaf has no children to show in its place, so it must refuse to split whatever the zoom.
    EXPECT_FALSE(single.root()->canSplit(1000, 1));
    EXPECT_EQ(xs(single.displayList(0.001, 1)), (std::vector<std::int32_t>{42}));

    MarkerTree none(std::vector<SoundEventInfo>{});
    EXPECT_EQ(none.root(), nullptr);
    EXPECT_TRUE(none.displayList(1, 1).empty());
}

TEST(MarkerTreeTest, ManyClipsMakeOneTreeOverAllOfThem) {
    std::vector<std::int32_t> starts;
    // The largest product is 199 * 137 = 27263, below 28000, so the starts are all different and
    // 137 seconds apart. The many equal gaps must still leave each clip in the tree once and in
    // order.
    for (std::int32_t i = 0; i < 200; ++i)
        starts.push_back(i * 137 % 28000);
    std::sort(starts.begin(), starts.end());
    MarkerTree tree(clipsAt(starts));
    std::vector<SoundEventInfo> played;
    tree.root()->fillPlayList(played);
    EXPECT_EQ(played, clipsAt(starts));
    EXPECT_EQ(xs(tree.displayList(0.001, 1)), starts);
}

// The tree as the joining rule reads, one scan over every node per join: each node as its x,
// y and the index of its children (leaves 0 ... n - 1, inner nodes n ...); the root last.
struct ReferenceNode {
    std::int32_t x = 0, y = 0;
    std::size_t first = 0, second = 0;
};
// Node n + i stands for the join across the gap between clips i and i + 1, and taken[i] says that
// it is final. For 100, 130, 1000 the nodes 3 and 4 start at 115 and 565; taking 3 turns 4 into a
// join of 115 and 1000, at 557, and the last one taken is the root. There must be at least one
// clip; with a single one no round runs and root keeps the caller's value.
std::vector<ReferenceNode> referenceTree(const std::vector<SoundEventInfo>& clips, std::size_t& root) {
    std::vector<ReferenceNode> nodes;
    for (const SoundEventInfo& clip : clips)
        nodes.push_back({clip.start, clip.y, 0, 0});
    const std::size_t n = clips.size();
    // The sum is made in 64 bits, so two large 32-bit values cannot overflow before they are
    // halved.
    const auto join = [&nodes](std::size_t at, std::size_t first, std::size_t second) {
        nodes[at] = {std::int32_t((std::int64_t(nodes[first].x) + nodes[second].x) / 2),
                     std::int32_t((std::int64_t(nodes[first].y) + nodes[second].y) / 2), first, second};
    };
    std::vector<bool> taken(n - 1, false);
    nodes.resize(2 * n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i)
        join(n + i, i, i + 1);
    const auto span = [&nodes](std::size_t at) {
        return std::int64_t(nodes[nodes[at].second].x) - nodes[nodes[at].first].x;
    };
    for (std::size_t round = 0; round + 1 < n; ++round) {
        // n - 1 is no valid gap and means that none has been found yet. The strict comparison
        // below lets the earlier gap win a tie.
        std::size_t best = n - 1;
        for (std::size_t i = 0; i + 1 < n; ++i)
            if (!taken[i] && (best == n - 1 || span(n + i) < span(n + best)))
                best = i;
        taken[best] = true;
        root = n + best;
        // The nearest open gap on each side bordered on what was just joined, so its node now
        // takes the whole new node as its child. Its position and span change with that, which is
        // why it has to be computed again before the next round.
        for (std::size_t i = best; i-- > 0;)
            if (!taken[i]) {
                join(n + i, nodes[n + i].first, n + best);
                break;
            }
        for (std::size_t i = best + 1; i + 1 < n; ++i)
            if (!taken[i]) {
                join(n + i, n + best, nodes[n + i].second);
                break;
            }
    }
    return nodes;
}

// Walks both trees together; an index below leaves is a clip. The parent links are checked on the
// way down. A failed ASSERT leaves only the current call, so the sibling branches are still
// compared.
void expectSameTree(const SoundEventGraphItem* node, const std::vector<ReferenceNode>& nodes, std::size_t at,
                    std::size_t leaves) {
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->x, nodes[at].x);
    EXPECT_EQ(node->y, nodes[at].y);
    ASSERT_EQ(node->isLeaf(), at < leaves) << "at x " << nodes[at].x;
    if (node->isLeaf())
        return;
    EXPECT_EQ(node->first()->parent(), node);
    EXPECT_EQ(node->second()->parent(), node);
    expectSameTree(node->first(), nodes, nodes[at].first, leaves);
    expectSameTree(node->second(), nodes, nodes[at].second, leaves);
}

TEST(MarkerTreeTest, LargeTreesJoinAsTheRuleSays) {
    // Clusters at irregular gaps; evenly spaced clips, where every span ties and the earlier
    // node wins; and pairs whose joins make new ties with their neighbours.
    std::vector<std::vector<std::int32_t>> cases(3);
    for (std::int32_t i = 0; i < 2000; ++i)
        cases[0].push_back(i * 14 + (i * 7919) % 97 + (i / 50) * 300);
    std::sort(cases[0].begin(), cases[0].end()); // some start at the same second
    for (std::int32_t i = 0; i < 300; ++i)
        cases[1].push_back(i * 60);
    for (std::int32_t i = 0; i < 300; ++i)
        cases[2].push_back(i * 40 + (i % 2) * 20 + (i % 3) * 2);
    for (const std::vector<std::int32_t>& starts : cases) {
        SCOPED_TRACE(starts.size());
        const std::vector<SoundEventInfo> clips = clipsAt(starts);
        // Set to the index of the root by referenceTree, since the last join can be at any gap.
        std::size_t root = 0;
        const std::vector<ReferenceNode> nodes = referenceTree(clips, root);
        MarkerTree tree(clips);
        EXPECT_EQ(tree.root()->parent(), nullptr);
        expectSameTree(tree.root(), nodes, root, clips.size());
    }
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
    // A marker is kept 20 pixels inside the night, not inside the window: the limit applies first
    // and the scroll position is taken off afterwards. Second 2990 is held at 2980 and then lies
    // at 980 in a window starting at 2000.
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
    // A tap 30 pixels off in both directions still hits the marker. The misses below are 200
    // pixels from both markers sideways, or nearly 200 from the second one in height.
    EXPECT_EQ(orvelle::markerAt(list, view, 72 + 500 - 30, 100 + 500 % 7 + 30, 1), list[1]);
    EXPECT_EQ(orvelle::markerAt(list, view, 72 + 100, 100 + 100 % 7, 1), list[0]);
    EXPECT_EQ(orvelle::markerAt(list, view, 72 + 300, 100, 1), nullptr);
    EXPECT_EQ(orvelle::markerAt(list, view, 72 + 500, 300, 1), nullptr);
    // At scale 2 taps are in points and markers in pixels.
    EXPECT_EQ(orvelle::markerAt(list, view, (72 + 500) / 2.0, (100 + 500 % 7) / 2.0, 2), list[1]);
}

} // namespace
