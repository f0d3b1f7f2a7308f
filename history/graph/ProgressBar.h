#pragma once

#include "history/GraphViewport.h"

#include <cstdint>

namespace orvelle {

class GraphUtil;

// The overview strip under the plotting rectangle: a track standing for the whole night with
// a slider over the part on screen, grey lines from the rectangle's lower corners to the
// slider, the clock times of the night and of the window, and the time indicator under a
// held finger. Nothing while the night has no length.
struct ProgressBar {
    const GraphViewport& viewport;
    double nightStart = 0; // seconds since 2001-01-01
    std::int32_t gmtOffset = 0;
    double scale = 1;    // the view's pixels per point
    bool retina = false; // the main screen's scale is 2
    bool timeIndicatorShown = false;
    double touchTime = 0;

    // The slider's left and right edges in pixels for a slider sprite spriteWidth wide.
    struct Span {
        std::int32_t left = 0;
        std::int32_t right = 0;
        bool operator==(const Span&) const = default;
    };
    Span sliderSpan(std::int32_t spriteWidth) const;

    void draw(const GraphUtil& util) const;

private:
    void drawSlider(const GraphUtil& util, Span span, std::int32_t base) const;
    void drawLabels(const GraphUtil& util) const;
    void drawTimeIndicator(const GraphUtil& util) const;
};

} // namespace orvelle
