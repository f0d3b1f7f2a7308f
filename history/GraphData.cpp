/*
 * Reduces a night's series to levels of halving detail and picks the one to draw. Setting the
 * bytes clears the old levels, writes level 0, then derives each coarser level from the one
 * before. A lookup returns a pointer into the level list, valid only until the series is next set
 * or cleared.
 */
#include "history/GraphData.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace orvelle {

namespace {

constexpr std::int32_t MaxCoarsestPairs = 80;

} // namespace

void GraphData::setSourceData(std::vector<std::uint8_t> bytes) {
    clearAll();
    m_source = std::move(bytes);
    m_count = std::int32_t(m_source.size());
    GraphItem base;
    base.count = m_count;
    base.pairs.reserve(m_source.size() * 2);
    for (std::uint8_t byte : m_source) {
        base.pairs.push_back(byte);
        base.pairs.push_back(byte);
    }
    m_levels.push_back(std::move(base));
    fillDataGraph();
}

void GraphData::fillDataGraph() {
    while (!m_levels.empty() && m_levels.back().count > MaxCoarsestPairs) {
        const GraphItem& finer = m_levels.back();
        std::int32_t n = finer.count;
        GraphItem coarser;
        coarser.count = (n + 1) / 2;
        coarser.pairs.resize(std::size_t(coarser.count) * 2);
        for (std::int32_t j = 0; j < n / 2; ++j) {
            const std::uint8_t* left = &finer.pairs[std::size_t(4 * j)];
            coarser.pairs[std::size_t(2 * j)] = std::min(left[0], left[2]);
            coarser.pairs[std::size_t(2 * j + 1)] = std::max(left[1], left[3]);
        }
        // An odd last pair is carried over alone, so no second is lost: 161 pairs give 81, then
        // 41.
        if (n % 2 == 1) {
            coarser.pairs[std::size_t(2 * (n / 2))] = finer.pairs[std::size_t(2 * (n - 1))];
            coarser.pairs[std::size_t(2 * (n / 2) + 1)] = finer.pairs[std::size_t(2 * (n - 1) + 1)];
        }
        // finer refers into m_levels and may dangle after this push, so it is taken anew on each
        // pass.
        m_levels.push_back(std::move(coarser));
    }
}

GraphData::Level GraphData::graphLevelForZoom(double zoom) const {
    if (m_levels.empty() || !(zoom > 0))
        return {};
    // At zoom 1, log2(6) is about 2.58, so level 2 is drawn with pairs 4 pixels wide.
    double exponent = std::floor(std::log(6.0 * zoom) / 0.6931471805599453);
    std::int32_t last = std::int32_t(m_levels.size()) - 1;
    // Compared as doubles first, so that a huge or infinite zoom never reaches the integer cast.
    std::int32_t i = exponent >= double(last) ? last : exponent <= 0 ? 0 : std::int32_t(exponent);
    return {&m_levels[std::size_t(i)], std::ldexp(1.0, i) / zoom};
}

void GraphData::clearAll() {
    m_source.clear();
    m_source.shrink_to_fit();
    m_levels.clear();
    m_count = 0;
}

} // namespace orvelle
