/*
 * Draws a view tree recursively, concatenating each subview's transform so that every view draws
 * in its own bounds coordinates. Both methods read the presentation, not the final values, so they
 * agree during an animation.
 */
#include "platform/ui/ViewRenderer.h"

#include "platform/ui/GraphicsContext.h"

namespace ui {

void ViewRenderer::drawContent(GraphicsContext& context, View& view, const View::Presentation& look,
                               bool applyAlpha) {
    Rect clip = context.clipBounds();
    bool visible = look.bounds.intersects(clip);
    // A view outside the clip can still have subviews inside it, unless it clips them or has none.
    if (!visible && (view.clipsToBounds() || view.subviews().empty()))
        return;
    bool layered = applyAlpha && look.alpha < 1;
    // The layer fades the view and its subviews as one picture; fading each alone would let a view
    // show through the subviews that cover it.
    if (layered)
        context.beginTransparencyLayer();
    if (visible) {
        context.fillRect(look.bounds, look.backgroundColor);
        context.save();
        view.draw(context, look.bounds.intersection(clip));
        context.restore();
    }
    if (!view.subviews().empty()) {
        context.save();
        if (view.clipsToBounds())
            context.clipToRect(look.bounds);
        for (const auto& subview : view.subviews()) {
            if (subview->isHidden())
                continue;
            View::Presentation child = subview->presentation();
            if (child.alpha <= 0)
                continue;
            context.save();
            context.concat(subview->transformToSuperview(child));
            drawContent(context, *subview, child, true);
            context.restore();
        }
        context.restore();
    }
    if (layered)
        context.endTransparencyLayer(look.alpha);
}

Rect ViewRenderer::coverage(const View& view, const AffineTransform& toTarget) {
    View::Presentation look = view.presentation();
    Rect covered = toTarget.apply(look.bounds);
    if (view.clipsToBounds())
        return covered;
    for (const auto& subview : view.subviews()) {
        if (subview->isHidden())
            continue;
        // The subview's transform comes first, then the way from this view to the target.
        covered = covered.unionWith(
            coverage(*subview, subview->transformToSuperview(subview->presentation()).concat(toTarget)));
    }
    return covered;
}

} // namespace ui
