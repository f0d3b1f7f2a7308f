/*
 * Paints the current document and turns a press and release at nearly the same place into a tap
 * for m_owner. m_tracking and m_touchDown carry the press from touchesBegan to touchesEnded.
 */
#include "platform/ui/web/WebContentView.h"

#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Touch.h"
#include "platform/ui/web/WebDocument.h"
#include "platform/ui/web/WebView.h"

#include <cmath>

namespace ui {

WebContentView::WebContentView(WebView& owner) : m_owner(owner) {}

void WebContentView::setDocument(const web::WebDocument* document) {
    // Only the pointer is kept, so the document must live until another or null is set.
    m_document = document;
    setNeedsDisplay();
}

void WebContentView::draw(GraphicsContext& context, const Rect& dirty) {
    // Painted first, as the page goes on top.
    if (m_owner.isOpaque())
        context.fillRect(dirty, Color::whiteColor());
    if (m_document)
        m_document->draw(context.cairo(), dirty);
}

void WebContentView::touchesBegan(const TouchSet& touches, const Event&) {
    if (touches.empty())
        return;
    m_tracking = true;
    m_touchDown = touches.front()->locationInView(this);
}

void WebContentView::touchesEnded(const TouchSet& touches, const Event&) {
    if (!m_tracking || touches.empty())
        return;
    // Cleared before the checks, so each press gives at most one tap.
    m_tracking = false;
    Point point = touches.front()->locationInView(this);
    // A finger that moved away (a drag the scroll view did not take, its scrolling off) taps
    // nothing.
    if (std::hypot(point.x - m_touchDown.x, point.y - m_touchDown.y) > tapMovement)
        return;
    if (pointInside(point))
        m_owner.tapped(point);
}

void WebContentView::touchesCancelled(const TouchSet&, const Event&) {
    // The release of a cancelled press is then ignored.
    m_tracking = false;
}

} // namespace ui
