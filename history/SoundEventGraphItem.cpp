/*
 * Implements a tree node that is either a leaf with a clip or an inner node with two children, and
 * the recursive walks over it. A set clip pointer marks a leaf, so each setter clears the other
 * kind's fields before it recomputes the position.
 */
#include "history/SoundEventGraphItem.h"

#include <cstdio>

namespace orvelle {

namespace {

constexpr double SplitPoints = 40;

} // namespace

void SoundEventGraphItem::setSoundInfo(const SoundEventInfo* clip) {
    // Only the pointer is kept, so the clip must outlive the node.
    m_clip = clip;
    m_first = m_second = nullptr;
    calculatePosition();
}

void SoundEventGraphItem::setItems(SoundEventGraphItem* first, SoundEventGraphItem* second) {
    m_clip = nullptr;
    m_first = first;
    m_second = second;
    calculatePosition();
}

// Reads the children's current positions, so they must be placed first; a later change does not
// reach the parents by itself.
void SoundEventGraphItem::calculatePosition() {
    if (m_clip) {
        x = m_clip->start;
        y = m_clip->y;
    } else if (m_first && m_second) {
        // The sum is taken in 64 bits so it cannot overflow; halves are cut off, so 10 and 13 give
        // 11.
        x = std::int32_t((std::int64_t(m_first->x) + m_second->x) / 2);
        y = std::int32_t((std::int64_t(m_first->y) + m_second->y) / 2);
    }
}

void SoundEventGraphItem::setParent(SoundEventGraphItem* node) {
    // Once set, a parent can be neither replaced nor cleared with nullptr.
    if (m_parent && m_parent != node) {
        std::puts("2 parents ?");
        return;
    }
    m_parent = node;
}

bool SoundEventGraphItem::canSplit(double pixelsPerSecond, double scale) const {
    if (isLeaf() || !m_first || !m_second)
        return false;
    // Children 600 seconds apart at 0.1 pixels a second are 60 pixels apart: enough at scale 1
    // (40), too close at scale 2 (80).
    return double(m_second->x - m_first->x) * pixelsPerSecond >= SplitPoints * scale;
}

void SoundEventGraphItem::fillDisplayList(double pixelsPerSecond, double scale,
                                          std::vector<SoundEventGraphItem*>& list) {
    if (canSplit(pixelsPerSecond, scale)) {
        m_first->fillDisplayList(pixelsPerSecond, scale, list);
        m_second->fillDisplayList(pixelsPerSecond, scale, list);
    } else {
        list.push_back(this);
    }
}

void SoundEventGraphItem::fillPlayList(std::vector<SoundEventInfo>& list) const {
    if (m_clip) {
        list.push_back(*m_clip);
        return;
    }
    if (m_first)
        m_first->fillPlayList(list);
    if (m_second)
        m_second->fillPlayList(list);
}

bool SoundEventGraphItem::haveItemInTree(const SoundEventInfo& clip) const {
    // Only the start is compared, so a clip with another end or height still matches.
    if (m_clip)
        return m_clip->start == clip.start;
    return (m_first && m_first->haveItemInTree(clip)) || (m_second && m_second->haveItemInTree(clip));
}

} // namespace orvelle
