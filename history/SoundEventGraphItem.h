#pragma once

#include "history/SoundEventInfo.h"

#include <cstdint>
#include <vector>

namespace orvelle {

// One node of the clip tree the graph's markers come from: a leaf holds one clip, an inner
// node two children closer together in time than their neighbours. x is seconds from the
// night's start (a leaf's clip start, an inner node's mean of its children), y the marker's
// height in pixels. Nodes live in the tree's arrays (MarkerTree) and point at each other.
class SoundEventGraphItem {
public:
    // Makes the node a leaf of clip.
    void setSoundInfo(const SoundEventInfo* clip);
    // Makes the node an inner node of two children (the earlier first).
    void setItems(SoundEventGraphItem* first, SoundEventGraphItem* second);
    void calculatePosition();
    // Keeps the first parent given; a second one is reported on standard output.
    void setParent(SoundEventGraphItem* node);

    // Whether the node's children lie at least 40 points apart (scale pixels a point) at
    // pixelsPerSecond; a leaf never splits.
    bool canSplit(double pixelsPerSecond, double scale) const;
    // Appends the node's markers at that zoom in time order: itself, or the markers of its
    // children when it can split.
    void fillDisplayList(double pixelsPerSecond, double scale, std::vector<SoundEventGraphItem*>& list);
    // Appends the clips of every leaf under the node, earliest first.
    void fillPlayList(std::vector<SoundEventInfo>& list) const;
    // Whether a leaf under the node holds a clip that starts at clip.start.
    bool haveItemInTree(const SoundEventInfo& clip) const;

    bool isLeaf() const { return m_clip != nullptr; }
    const SoundEventInfo* clip() const { return m_clip; }
    SoundEventGraphItem* first() const { return m_first; }
    SoundEventGraphItem* second() const { return m_second; }
    SoundEventGraphItem* parent() const { return m_parent; }

    // 0 still; -1 ... -10 splitting out of its parent; 1 ... 10 merging into it. While the
    // tree is built, -1 marks an inner node not yet taken.
    std::int32_t animation = 0;
    std::int32_t x = 0;
    std::int32_t y = 0;

private:
    const SoundEventInfo* m_clip = nullptr;
    SoundEventGraphItem* m_first = nullptr;
    SoundEventGraphItem* m_second = nullptr;
    SoundEventGraphItem* m_parent = nullptr;
};

} // namespace orvelle
