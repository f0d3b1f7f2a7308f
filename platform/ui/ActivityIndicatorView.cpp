/*
 * Draws a wheel of fading spokes and turns it with a repeating timer on the main run loop. The
 * timer is also the animating state: starting sets it, stopping cancels it. Each tick moves m_step
 * on by one spoke and asks for a redraw, and draw() derives each spoke's opacity from its distance
 * behind m_step.
 */
#include "platform/ui/ActivityIndicatorView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/InterfaceAttributes.h"

#include <cairo.h>

#include <cmath>

namespace ui {
namespace {

constexpr int spokes = 12;

Size sizeFor(ActivityIndicatorView::Style style) {
    return style == ActivityIndicatorView::Style::WhiteLarge ? Size{37, 37} : Size{20, 20};
}

} // namespace

ActivityIndicatorView::ActivityIndicatorView(Style style)
    : View(Rect({0, 0}, sizeFor(style))), m_style(style) {
    setUserInteractionEnabled(false);
    setHidden(true);
}

// The view's bounds stay as they are; sizeThatFits() gives the new style's size, and draw() scales
// the wheel to whatever bounds it finds.
void ActivityIndicatorView::setStyle(Style style) {
    if (style == m_style)
        return;
    m_style = style;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating() {
    if (isAnimating())
        return;
    setHidden(false);
    // Twelve steps of 1/12 s make one turn a second.
    m_timer = foundation::RunLoop::main().schedule(
        1.0 / spokes,
        [this] {
            m_step = (m_step + 1) % spokes;
            setNeedsDisplay();
        },
        1.0 / spokes);
}

// m_step is kept, so a later start goes on from the same spoke.
void ActivityIndicatorView::stopAnimating() {
    m_timer.cancel();
    if (m_hidesWhenStopped)
        setHidden(true);
}

// Passing false does not reveal a view that is already hidden; startAnimating() does that.
void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
    m_hidesWhenStopped = hides;
    if (hides && !isAnimating())
        setHidden(true);
}

Size ActivityIndicatorView::sizeThatFits(Size) const {
    return sizeFor(m_style);
}

void ActivityIndicatorView::draw(GraphicsContext& context, const Rect&) {
    Rect area = bounds();
    double radius = std::min(area.width(), area.height()) / 2;
    Color color = m_style == Style::Gray ? Color::gray() : Color::whiteColor();
    cairo_t* cairo = context.cairo();
    cairo_set_line_cap(cairo, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cairo, radius * 0.22);
    for (int spoke = 0; spoke < spokes; ++spoke) {
        // The quarter turn taken off puts spoke 0 at the top; with y pointing down, spoke 3 is at
        // the right and the wheel turns clockwise.
        double angle = 2 * M_PI * spoke / spokes - M_PI / 2;
        // The brightest spoke is the current step; the ones behind it fade out.
        int behind = (m_step - spoke + spokes) % spokes;
        // With m_step 2, spoke 2 gets 1, spoke 1 gets 1 - 1/11, about 0.91, and spoke 3 is 11
        // behind and gets the floor of 0.25. Adding spokes before the % keeps the value from going
        // negative.
        double alpha = std::max(1.0 - behind / double(spokes - 1), 0.25);
        cairo_set_source_rgba(cairo, color.red, color.green, color.blue, alpha);
        cairo_move_to(cairo, area.midX() + std::cos(angle) * radius * 0.45,
                      area.midY() + std::sin(angle) * radius * 0.45);
        cairo_line_to(cairo, area.midX() + std::cos(angle) * radius * 0.85,
                      area.midY() + std::sin(angle) * radius * 0.85);
        // Stroking also clears the path, so each spoke keeps its own opacity.
        cairo_stroke(cairo);
    }
}

void ActivityIndicatorView::configure(const InterfaceAttributes& attributes) {
    View::configure(attributes);
    if (auto style = attributes.string("style")) {
        if (*style == "whiteLarge")
            setStyle(Style::WhiteLarge);
        else if (*style == "white")
            setStyle(Style::White);
        else if (*style == "gray")
            setStyle(Style::Gray);
        else
            attributes.fail("style", "whiteLarge, white or gray");
    }
    if (auto hides = attributes.boolean("hidesWhenStopped"))
        setHidesWhenStopped(*hides);
    // A false value starts nothing, but it does not stop a running wheel either.
    if (auto animating = attributes.boolean("animating"); animating && *animating)
        startAnimating();
}

} // namespace ui
