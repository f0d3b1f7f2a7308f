#pragma once

#include "platform/ui/View.h"

namespace ui {

class GraphicsContext;

// Draws a view tree: each view's background, its own drawing, then its subviews in order,
// with their transforms, alpha and clipping, as they look now (mid-animation). Views
// outside the context's clip are skipped. Main thread only.
class ViewRenderer {
public:
    // Draws view (its background, content and subviews) with the context in its bounds
    // coordinates; applyAlpha composes it with the presentation's alpha.
    static void drawContent(GraphicsContext& context, View& view, const View::Presentation& look,
                            bool applyAlpha);
    // The bounding box of what view draws (itself and unclipped subviews), through toTarget.
    static Rect coverage(const View& view, const AffineTransform& toTarget);
};

} // namespace ui
