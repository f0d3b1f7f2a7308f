#pragma once

#include "history/GraphViewport.h"
#include "history/SoundEventGraphItem.h"
#include "history/SoundEventInfo.h"

#include <vector>

namespace orvelle {

// The clip tree of a night: one leaf per clip and n - 1 inner nodes that join, over and over,
// the two neighbours closest in time, so that the graph can show the highest nodes whose
// children would still be closer than 40 points. Owns the clips and both node arrays; moving
// a tree keeps its nodes where they are.
class MarkerTree {
public:
    MarkerTree() = default;
    // clips sorted by start.
    explicit MarkerTree(std::vector<SoundEventInfo> clips);
    MarkerTree(const MarkerTree&) = delete;
    MarkerTree& operator=(const MarkerTree&) = delete;
    MarkerTree(MarkerTree&&) = default;
    MarkerTree& operator=(MarkerTree&&) = default;

    // The root: nullptr without clips, the leaf of a single clip.
    SoundEventGraphItem* root() const { return m_root; }
    const std::vector<SoundEventInfo>& clips() const { return m_clips; }
    // The markers at zoom seconds per pixel, in time order; none without a tree or a zoom.
    std::vector<SoundEventGraphItem*> displayList(double zoom, double scale) const;

private:
    std::vector<SoundEventInfo> m_clips;
    std::vector<SoundEventGraphItem> m_leaves;
    std::vector<SoundEventGraphItem> m_inner;
    SoundEventGraphItem* m_root = nullptr;
};

// The first marker of list within 40 points of a tap at (x, y) in points, y upward, at its
// still position; nullptr when none is.
SoundEventGraphItem* markerAt(const std::vector<SoundEventGraphItem*>& list, const GraphViewport& viewport,
                              double x, double y, double scale);

} // namespace orvelle
