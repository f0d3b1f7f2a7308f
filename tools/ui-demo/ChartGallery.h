#pragma once

#include <memory>

namespace ui {
class ViewController;
}

// The demo's chart page: a GL render view over the page's background, drawing the graph
// atlas's sprites (a line, the inactive stripes, the timeline with its slider moving across,
// the play and stop buttons) and a time label in its glyphs, fifty frames a second while the
// page is on screen; a title label of the view layer above it.
std::shared_ptr<ui::ViewController> makeChartGallery();
