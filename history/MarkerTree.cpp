/*
 * Builds a binary tree over time-sorted clips by greedy merging, then picks the markers to draw
 * and the one a tap hits. The constructor makes a candidate node for each neighbouring pair and
 * takes the narrowest first; a taken node then stands in for its child in the candidates on either
 * side. Parent links follow once the children are final, and displayList descends from the root.
 */
#include "history/MarkerTree.h"

#include <cmath>
#include <functional>
#include <limits>
#include <queue>
#include <utility>

namespace orvelle {

namespace {

constexpr std::int32_t NotTaken = -1;

std::int64_t span(const SoundEventGraphItem& node) {
    return std::int64_t(node.second()->x) - node.first()->x;
}

} // namespace

MarkerTree::MarkerTree(std::vector<SoundEventInfo> clips) : m_clips(std::move(clips)) {
    std::size_t n = m_clips.size();
    if (n == 0)
        return;
    // Each array gets its full size before an address in it is taken: nodes point at clips and at
    // each other, and later growth would leave those pointers dangling.
    m_leaves.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m_leaves[i].setSoundInfo(&m_clips[i]);
    if (n == 1) {
        m_root = &m_leaves[0];
        return;
    }
    m_inner.resize(n - 1);
    const std::size_t inner = n - 1;
    for (std::size_t i = 0; i < inner; ++i) {
        m_inner[i].setItems(&m_leaves[i], &m_leaves[i + 1]);
        m_inner[i].animation = NotTaken;
    }
    // The nodes not yet taken, in order, as a list; and each one's span in a queue, smallest
    // (then earliest) first. A node's entry goes stale when its span changes or it is taken.
    constexpr std::size_t None = std::numeric_limits<std::size_t>::max();
    std::vector<std::size_t> before(inner), after(inner);
    using Candidate = std::pair<std::int64_t, std::size_t>;
    std::priority_queue<Candidate, std::vector<Candidate>, std::greater<>> queue;
    for (std::size_t i = 0; i < inner; ++i) {
        before[i] = i == 0 ? None : i - 1;
        after[i] = i + 1 == inner ? None : i + 1;
        queue.emplace(span(m_inner[i]), i);
    }
    while (!queue.empty()) {
        const auto [queued, best] = queue.top();
        queue.pop();
        SoundEventGraphItem& node = m_inner[best];
        // With clips at 0, 10 and 12, the pair (10, 12) is taken first and sits at 11. The pair
        // (0, 10) becomes (0, 11), so its old entry of 10 no longer matches its span of 11 and is
        // dropped.
        if (node.animation != NotTaken || span(node) != queued)
            continue;
        node.animation = 0;
        // Overwritten at each merge, so the last node taken, which covers every clip, remains as
        // the root.
        m_root = &node;
        const std::size_t left = before[best], right = after[best];
        if (left != None) {
            m_inner[left].setItems(m_inner[left].first(), &node);
            after[left] = right;
            queue.emplace(span(m_inner[left]), left);
        }
        if (right != None) {
            m_inner[right].setItems(&node, m_inner[right].second());
            before[right] = left;
            queue.emplace(span(m_inner[right]), right);
        }
    }
    // setParent keeps the first parent it is given, so linking during the merge would tie children
    // to candidates that later swapped them out.
    for (SoundEventGraphItem& node : m_inner) {
        node.first()->setParent(&node);
        node.second()->setParent(&node);
    }
}

std::vector<SoundEventGraphItem*> MarkerTree::displayList(double zoom, double scale) const {
    std::vector<SoundEventGraphItem*> list;
    if (m_root && zoom > 0)
        m_root->fillDisplayList(1 / zoom, scale, list);
    return list;
}

SoundEventGraphItem* markerAt(const std::vector<SoundEventGraphItem*>& list, const GraphViewport& viewport,
                              double x, double y, double scale) {
    // Node heights are in pixels and the tap in points, hence the scaling. The test is a square,
    // and where markers overlap the earlier in the list wins, not the nearer.
    double reach = 40 * scale;
    for (SoundEventGraphItem* node : list)
        if (std::abs(viewport.soundEventDisplayX(node->x) - scale * x) <= reach &&
            std::abs(node->y - scale * y) <= reach)
            return node;
    return nullptr;
}

} // namespace orvelle
