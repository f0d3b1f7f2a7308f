/*
 * Measures a label's text for callers that fit a frame to it.
 */
#include "social/ads/KRUILabelAdditions.h"

#include "platform/ui/Label.h"
#include "platform/ui/TextEngine.h"

#include <algorithm>

namespace social {
namespace {

constexpr double maximumHeight = 2000;

} // namespace

double contentHeight(const ui::Label& label) {
    return contentHeightForWidth(label, label.frame().width());
}

double contentHeightForWidth(const ui::Label& label, double width) {
    std::string text = label.text();
    if (text.empty())
        return 0;
    ui::TextStyle style;
    style.font = label.font();
    style.lineBreak = ui::LineBreakMode::WordWrap;
    // Lines are unlimited, so only maximumHeight caps the result: a text measuring 2400 yields
    // 2000.
    style.lines = 0;
    return std::min(ui::TextEngine::measure(text, style, width).height, maximumHeight);
}

} // namespace social
