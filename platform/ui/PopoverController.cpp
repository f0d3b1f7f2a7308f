/*
 * Shows a controller's view in a framed box in the window, with a touch-catching layer beneath it.
 * Presenting records the anchor in window coordinates, adds the layer and then the frame, lets
 * place() choose the side and the geometry, and has showContent() put the view in. A change of
 * content size runs place() again with the recorded anchor. m_frame doubles as the "showing" flag:
 * it is set and cleared together with m_layer, and place() and showContent() rely on it being
 * there.
 */
#include "platform/ui/PopoverController.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/PopoverControllerDelegate.h"
#include "platform/ui/TouchCatcher.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace ui {
namespace {

// The dark frame around the content.
constexpr double border = 8;
constexpr double cornerRadius = 10;
// The arrow: a square turned on its corner, half of it out of the frame.
constexpr double arrowSquare = 26;
// Half the diagonal of the square, 26 / √2 ≈ 18.4: how far its corner stands out when the square
// is centred on the body's edge.
const double arrowLength = arrowSquare / std::sqrt(2.0);
// Distance kept from the window's edges.
constexpr double screenMargin = 10;
constexpr double fadeDuration = 0.2;
const Color edgeColor = Color::rgba(0.45, 0.5, 0.6);
const Color frameColor = Color::rgba(0.09, 0.12, 0.19);

// The frame with its arrow. Its bounds hold both; the body is the frame without the arrow.
class PopoverFrame : public View {
public:
    std::string_view kind() const override { return "popover"; }
    void setShape(const Rect& body, unsigned direction, double arrowAt) {
        m_body = body;
        m_direction = direction;
        m_arrowAt = arrowAt;
        setNeedsDisplay();
    }
    const Rect& body() const { return m_body; }

    void draw(GraphicsContext& context, const Rect&) override {
        auto diamond = [&](double side, const Color& color) {
            if (m_direction == PopoverArrowNone)
                return;
            // The centre of the square, on the body's edge rather than at the arrow's point; the
            // inner half lies over the body and blends into it.
            Point tip;
            switch (m_direction) {
            case PopoverArrowUp:
                tip = {m_arrowAt, m_body.minY()};
                break;
            case PopoverArrowDown:
                tip = {m_arrowAt, m_body.maxY()};
                break;
            case PopoverArrowLeft:
                tip = {m_body.minX(), m_arrowAt};
                break;
            default:
                tip = {m_body.maxX(), m_arrowAt};
                break;
            }
            context.save();
            // The square is turned about its own centre at the origin first and moved second; in
            // the other order it would swing around the frame's origin.
            context.concat(
                AffineTransform::rotation(M_PI / 4).concat(AffineTransform::translation(tip.x, tip.y)));
            context.fillRect({-side / 2, -side / 2, side, side}, color);
            context.restore();
        };
        // Two passes: edge-coloured shapes, then frame-coloured ones a point smaller on every side
        // (square 28 against 26), which leaves a one-point rim. The last square must come after
        // the inner body, since it paints over the rim where the arrow joins the body.
        context.fillRoundedRect(m_body, cornerRadius, edgeColor);
        diamond(arrowSquare + 2, edgeColor);
        context.fillRoundedRect(m_body.insetBy(1, 1), cornerRadius - 1, frameColor);
        diamond(arrowSquare, frameColor);
    }

private:
    Rect m_body;
    unsigned m_direction = PopoverArrowNone;
    // An x for an up or down arrow, a y for a left or right one, in this view's coordinates.
    double m_arrowAt = 0;
};

} // namespace

PopoverController::PopoverController(std::shared_ptr<ViewController> content)
    : m_content(std::move(content)) {}

// Takes the views down at once, without a fade and without appearance calls to the content.
PopoverController::~PopoverController() {
    if (m_frame) {
        m_frame->removeFromSuperview();
        m_layer->removeFromSuperview();
    }
}

void PopoverController::setContentViewController(std::shared_ptr<ViewController> content, bool animated) {
    if (content == m_content)
        return;
    // Nothing is on screen, so there are no appearance calls to make; the next presentation picks
    // the new content up.
    if (!m_frame) {
        m_content = std::move(content);
        return;
    }
    auto old = m_content;
    // The old view goes through its whole disappearance before the new one starts to appear, so
    // the two never share the frame.
    old->beginAppearance(false, false);
    old->view().removeFromSuperview();
    old->endAppearance(false, false);
    m_content = std::move(content);
    showContent(animated);
}

void PopoverController::setPopoverContentSize(Size size, bool animated) {
    if (size == m_contentSize)
        return;
    // Kept even while hidden, as the next presentation lays out with it.
    m_contentSize = size;
    if (!m_frame)
        return;
    if (animated)
        View::animate(fadeDuration, [&] { place(); });
    else
        place();
}

void PopoverController::presentFromRect(const Rect& rect, View& view, unsigned arrowDirections,
                                        bool animated) {
    Window* window = view.window();
    if (!window) {
        foundation::logf("popover of {}: the view it points at is not in a window", m_content->className());
        return;
    }
    // Presenting again while showing closes the first popover completely, so its content gets its
    // disappearance calls and the old layer and frame leave the window.
    if (m_frame)
        dismiss(false);
    // Converted once, here: if the view moves later, the popover keeps pointing at the old place
    // until it is presented again.
    m_anchor = view.convertRectToView(rect, nullptr);
    m_allowed = arrowDirections & PopoverArrowAny;
    // The layer holds this closure and the controller holds the layer, so a strong pointer would
    // form a cycle. It also means the controller must already be owned by a shared_ptr.
    std::weak_ptr<PopoverController> weak = weak_from_this();
    m_layer = std::make_shared<TouchCatcher>([weak] {
        if (auto popover = weak.lock())
            popover->touchedOutside();
    });
    m_layer->setFrame(window->bounds());
    m_layer->setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The layer goes in before the frame and so lies under it: touches on the popover reach its
    // content, the others land on the layer.
    window->addSubview(m_layer);
    m_frame = std::make_shared<PopoverFrame>();
    window->addSubview(m_frame);
    // Must precede showContent(), which sizes the content from the body set here.
    place();
    // Not animated even when the popover is: the content fades in along with the frame that holds
    // it.
    showContent(false);
    if (!animated)
        return;
    m_frame->setAlpha(0);
    View::animate(fadeDuration, [&] { m_frame->setAlpha(1); });
}

// Works out the side, the body and the arrow in window coordinates, then converts them to the
// frame's own. Safe to repeat while showing, for instance inside an animation block when the size
// changes.
void PopoverController::place() {
    Window* window = m_frame->window();
    if (!window)
        return;
    Rect screen = window->bounds().insetBy(screenMargin, screenMargin);
    // The default content of 320 by 480 gives a body of 336 by 496.
    Size body{m_contentSize.width + 2 * border, m_contentSize.height + 2 * border};
    // Where the body goes for each side, kept inside the screen across the arrow's axis.
    auto bodyFor = [&](unsigned direction) {
        // The inner max keeps the upper limit from falling below the lower one, which std::clamp
        // does not allow; a body wider than the screen area then starts at its left edge.
        double x = std::clamp(m_anchor.midX() - body.width / 2, screen.minX(),
                              std::max(screen.maxX() - body.width, screen.minX()));
        double y = std::clamp(m_anchor.midY() - body.height / 2, screen.minY(),
                              std::max(screen.maxY() - body.height, screen.minY()));
        switch (direction) {
        case PopoverArrowUp:
            return Rect(x, m_anchor.maxY() + arrowLength, body.width, body.height);
        case PopoverArrowDown:
            return Rect(x, m_anchor.minY() - arrowLength - body.height, body.width, body.height);
        case PopoverArrowLeft:
            return Rect(m_anchor.maxX() + arrowLength, y, body.width, body.height);
        case PopoverArrowRight:
            return Rect(m_anchor.minX() - arrowLength - body.width, y, body.width, body.height);
        default:
            return Rect(x, y, body.width, body.height);
        }
    };
    static constexpr std::array<unsigned, 4> order = {PopoverArrowUp, PopoverArrowDown, PopoverArrowLeft,
                                                      PopoverArrowRight};
    m_direction = PopoverArrowNone;
    if (m_allowed != PopoverArrowNone) {
        // The first allowed side where it fits; else the allowed side with the most room.
        double bestRoom = -1e9;
        // In a 1024 by 768 window the usable area runs from 10 to 758 in height. With the default
        // size and an anchor from y 100 to 144, an up arrow puts the body at 162.4 to 658.4, which
        // fits. With an anchor from 256 to 300 it would end at 814.4, and a down arrow would start
        // above the top, so a side arrow is tried next.
        for (unsigned direction : order) {
            if (!(m_allowed & direction))
                continue;
            Rect candidate = bodyFor(direction);
            // Absorbs floating-point rounding, so a body that exactly fills the space still counts
            // as fitting.
            constexpr double slack = 0.01;
            if (candidate.minX() >= screen.minX() - slack && candidate.maxX() <= screen.maxX() + slack &&
                candidate.minY() >= screen.minY() - slack && candidate.maxY() <= screen.maxY() + slack) {
                m_direction = direction;
                break;
            }
            // Room is measured from the anchor to the edge of the usable area on the side where
            // the body would go. It can be negative, hence the very low starting value; on a tie
            // the earlier side stays.
            double room = direction == PopoverArrowUp     ? screen.maxY() - m_anchor.maxY()
                          : direction == PopoverArrowDown ? m_anchor.minY() - screen.minY()
                          : direction == PopoverArrowLeft ? screen.maxX() - m_anchor.maxX()
                                                          : m_anchor.minX() - screen.minX();
            if (room > bestRoom) {
                bestRoom = room;
                m_direction = direction;
            }
        }
    }
    Rect placed = bodyFor(m_direction);
    bool vertical = m_direction == PopoverArrowUp || m_direction == PopoverArrowDown;
    // Keeps the arrow's centre at least 10 + 13 = 23 points from the ends of the body's side, even
    // if it then no longer points at the anchor's middle. On a side shorter than 46 points it sits
    // 23 from the start.
    double reach = cornerRadius + arrowSquare / 2;
    double arrowAt = vertical ? std::clamp(m_anchor.midX(), placed.minX() + reach,
                                           std::max(placed.maxX() - reach, placed.minX() + reach))
                              : std::clamp(m_anchor.midY(), placed.minY() + reach,
                                           std::max(placed.maxY() - reach, placed.minY() + reach));
    // The view's frame is the body extended by the arrow's length on the arrow's side.
    Rect whole = placed;
    if (m_direction == PopoverArrowUp)
        whole = {placed.x(), placed.y() - arrowLength, placed.width(), placed.height() + arrowLength};
    else if (m_direction == PopoverArrowDown)
        whole = {placed.x(), placed.y(), placed.width(), placed.height() + arrowLength};
    else if (m_direction == PopoverArrowLeft)
        whole = {placed.x() - arrowLength, placed.y(), placed.width() + arrowLength, placed.height()};
    else if (m_direction == PopoverArrowRight)
        whole = {placed.x(), placed.y(), placed.width() + arrowLength, placed.height()};
    whole = whole.integral();
    m_frame->setFrame(whole);
    // Measured from the rounded origin, so rounding the frame does not shift the body or the arrow
    // in the window.
    Rect local = placed.offsetBy(-whole.x(), -whole.y());
    static_cast<PopoverFrame&>(*m_frame).setShape(local, m_direction,
                                                  arrowAt - (vertical ? whole.x() : whole.y()));
    // False on the first placement, when the content is not in the frame yet and showContent()
    // sets its size; true when a showing popover is resized.
    if (m_content->isViewLoaded() && m_content->view().superview() == m_frame.get())
        m_content->view().setFrame(local.insetBy(border, border));
}

void PopoverController::showContent(bool animated) {
    auto& frame = static_cast<PopoverFrame&>(*m_frame);
    auto view = m_content->viewShared();
    view->setFrame(frame.body().insetBy(border, border));
    view->setClipsToBounds(true);
    // The appearance calls bracket the insertion, so the content hears of it both before and after
    // its view enters the frame.
    m_content->beginAppearance(true, animated);
    m_frame->addSubview(view);
    m_content->endAppearance(true, animated);
}

void PopoverController::dismiss(bool animated) {
    if (!m_frame)
        return;
    // The content's appearance callbacks may drop the owner's last reference; this keeps the
    // controller alive to the end of the call.
    auto keepAlive = shared_from_this();
    auto content = m_content;
    content->beginAppearance(false, animated);
    auto frame = m_frame, layer = m_layer;
    // Cleared before any fade, so the popover counts as hidden at once: a second dismiss() does
    // nothing, and a new presentation can start while the old frame is still fading.
    m_frame.reset();
    m_layer.reset();
    // The layer goes at once: touches reach what is behind while the frame fades.
    layer->removeFromSuperview();
    // The fade's completion must not own the frame: the frame holds the animation, so a
    // fade that never ends (the program quitting first) would keep both alive for good.
    auto finish = [weakFrame = std::weak_ptr(frame), content, animated](bool) {
        auto fading = weakFrame.lock();
        if (!fading)
            return;
        fading->removeFromSuperview();
        // If the content was presented again during the fade, its view already sits in the new
        // frame and must stay there.
        if (content->isViewLoaded() && content->view().superview() == fading.get())
            content->view().removeFromSuperview();
        content->endAppearance(false, animated);
    };
    if (!animated) {
        finish(true);
        return;
    }
    View::animate(
        fadeDuration, [&] { frame->setAlpha(0); }, finish);
}

void PopoverController::touchedOutside() {
    auto keepAlive = shared_from_this();
    // Without a delegate the touch closes the popover.
    if (m_delegate && !m_delegate->popoverControllerShouldDismissPopover(*this))
        return;
    dismiss(true);
    // Told as soon as the fade starts, when isPopoverVisible() is already false. The pointer is
    // tested again because callbacks during dismiss() may have cleared it.
    if (m_delegate)
        m_delegate->popoverControllerDidDismissPopover(*this);
}

} // namespace ui
