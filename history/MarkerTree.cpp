#include "history/MarkerTree.h"

#include <cmath>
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
    m_leaves.resize(n);
    for (std::size_t i = 0; i < n; ++i)
        m_leaves[i].setSoundInfo(&m_clips[i]);
    if (n == 1) {
        m_root = &m_leaves[0];
        return;
    }
    m_inner.resize(n - 1);
    for (std::size_t i = 0; i + 1 < n; ++i) {
        m_inner[i].setItems(&m_leaves[i], &m_leaves[i + 1]);
        m_inner[i].animation = NotTaken;
    }
    for (std::size_t round = 0; round + 1 < n; ++round) {
        std::size_t best = m_inner.size();
        for (std::size_t i = 0; i < m_inner.size(); ++i)
            if (m_inner[i].animation == NotTaken &&
                (best == m_inner.size() || span(m_inner[i]) < span(m_inner[best])))
                best = i;
        SoundEventGraphItem& taken = m_inner[best];
        taken.animation = 0;
        m_root = &taken;
        for (std::size_t i = best; i-- > 0;)
            if (m_inner[i].animation == NotTaken) {
                m_inner[i].setItems(m_inner[i].first(), &taken);
                break;
            }
        for (std::size_t i = best + 1; i < m_inner.size(); ++i)
            if (m_inner[i].animation == NotTaken) {
                m_inner[i].setItems(&taken, m_inner[i].second());
                break;
            }
    }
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
    double reach = 40 * scale;
    for (SoundEventGraphItem* node : list)
        if (std::abs(viewport.soundEventDisplayX(node->x) - scale * x) <= reach &&
            std::abs(node->y - scale * y) <= reach)
            return node;
    return nullptr;
}

} // namespace orvelle
