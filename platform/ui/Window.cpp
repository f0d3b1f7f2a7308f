/*
 * Keeps a window's pixels and touches. Changes collect as damage regions, the first of which asks
 * for a frame through the handler; display() then lays out, redraws just those regions into the
 * backing image and returns them. Touch input is turned into tracked Touch objects by
 * sendTouches() and cancelAllTouches(), and both pass their changes to deliver(), which calls the
 * views and then the touch observers. A list of the existing windows, ordered by makeKey(), gives
 * the key window.
 */
#include "platform/ui/Window.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/GraphicsContext.h"
#include "platform/ui/Image.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/ViewRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

// More separate regions than this are merged into one.
constexpr std::size_t maximumDamageRegions = 12;
// Taps closer than this in time and place count as one multiple tap.
constexpr double multipleTapInterval = 0.35;
constexpr double multipleTapDistance = 20;

// Every window that exists, the key window first.
std::vector<Window*>& windows() {
    // Built on first use, so a window made during static initialization finds it ready.
    static std::vector<Window*> list;
    return list;
}

// A square counts as portrait.
InterfaceOrientation orientationFor(Size size) {
    return size.width > size.height ? InterfaceOrientation::LandscapeRight : InterfaceOrientation::Portrait;
}

} // namespace

// A scale of zero or less takes the main screen's. The backing is rounded up to whole pixels, so a
// width of 320.5 at scale 1 gets 321 and the last half has a pixel to go to.
Window::Window(Size size, double scale)
    : View(Rect({0, 0}, size)), m_scale(scale > 0 ? scale : Screen::main().scale()),
      m_orientation(orientationFor(size)) {
    setBackgroundColor(Color::black());
    m_backing = Image::blank(static_cast<int>(std::ceil(size.width * m_scale)),
                             static_cast<int>(std::ceil(size.height * m_scale)), m_scale);
    addDamage(bounds());
    windows().push_back(this);
}

Window::~Window() {
    auto& list = windows();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

Window* Window::keyWindow() {
    return windows().empty() ? nullptr : windows().front();
}

// Taking the window out first keeps it in the list once; the others keep their order.
void Window::makeKey() {
    auto& list = windows();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    list.insert(list.begin(), this);
}

void Window::setRootViewController(std::shared_ptr<ViewController> controller) {
    if (m_rootViewController) {
        m_rootViewController->view().removeFromSuperview();
        m_rootViewController.reset();
    }
    m_rootViewController = std::move(controller);
    if (!m_rootViewController)
        return;
    View& root = m_rootViewController->view();
    root.setFrame(bounds());
    root.setAutoresizingMask(FlexibleWidth | FlexibleHeight);
    // The controller hears that its view will appear before the view is in the window, and that it
    // did once it is.
    m_rootViewController->beginAppearance(true, false);
    addSubview(root.shared_from_this());
    m_rootViewController->endAppearance(true, false);
}

void Window::resize(Size size) {
    if (size == bounds().size)
        return;
    InterfaceOrientation previous = m_orientation;
    InterfaceOrientation next = orientationFor(size);
    // A root controller that refuses the orientation gets no rotation calls, but the window takes
    // the new size and orientation all the same and the notification is still posted.
    bool rotates = next != previous && m_rootViewController &&
                   m_rootViewController->shouldAutorotateToInterfaceOrientation(next);
    // Sent while the window still has its old size and orientation; dispatchDidRotate() follows
    // when both have changed.
    if (rotates)
        m_rootViewController->dispatchWillRotate(next, 0);
    m_orientation = next;
    setFrame(Rect({0, 0}, size));
    m_backing = Image::blank(static_cast<int>(std::ceil(size.width * m_scale)),
                             static_cast<int>(std::ceil(size.height * m_scale)), m_scale);
    // The old regions were cut to the old bounds, and the new backing is blank, so one region
    // covering everything replaces them.
    m_damage.clear();
    addDamage(bounds());
    if (rotates)
        m_rootViewController->dispatchDidRotate(previous);
    if (next != previous)
        foundation::NotificationCenter::defaultCenter().post(orientationDidChangeNotification, this);
}

void Window::addDamage(const Rect& rect) {
    // A pixel more on every side: anti-aliased edges reach beyond a view's rectangle.
    Rect region = rect.insetBy(-1, -1).integral().intersection(bounds());
    if (region.isEmpty())
        return;
    // The region joins the first one it overlaps or lies in. The grown region isn't compared with
    // the rest, so regions may overlap each other; display() clips to their union, so that does no
    // harm.
    for (auto& existing : m_damage) {
        if (existing.intersects(region) || existing.unionWith(region) == existing) {
            existing = existing.unionWith(region);
            scheduleFrame();
            return;
        }
    }
    m_damage.push_back(region);
    // The thirteenth separate region makes the list collapse into a single bounding box, trading
    // some needless drawing for a short list.
    if (m_damage.size() > maximumDamageRegions) {
        Rect merged;
        for (const auto& each : m_damage)
            merged = merged.unionWith(each);
        m_damage = {merged};
    }
    scheduleFrame();
}

// Asks for one frame however much damage comes before display(). Without a handler the damage
// simply waits for the next display().
void Window::scheduleFrame() {
    if (m_frameRequested || !m_frameRequestHandler)
        return;
    // Set before the call: a handler that runs display() at once clears the flag, and setting it
    // afterwards would block later requests.
    m_frameRequested = true;
    m_frameRequestHandler();
}

// Returns the redrawn regions in window coordinates, not pixels; empty means that nothing was
// drawn.
std::vector<Rect> Window::display() {
    m_frameRequested = false;
    // Laid out before the damage is taken, so what layout changes is drawn in this frame.
    layoutIfNeeded();
    std::vector<Rect> damage;
    // Leaves m_damage empty, so damage added while drawing is kept for the next frame.
    damage.swap(m_damage);
    if (damage.empty())
        return damage;
    cairo_t* cairo = cairo_create(m_backing->cairoSurface());
    cairo_scale(cairo, m_scale, m_scale);
    for (const auto& region : damage)
        cairo_rectangle(cairo, region.x(), region.y(), region.width(), region.height());
    cairo_clip(cairo);
    // SOURCE replaces the old pixels with opaque black. With OVER alone, translucent views would
    // build up on the previous frame's picture.
    cairo_set_operator(cairo, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_rgba(cairo, 0, 0, 0, 1);
    cairo_paint(cairo);
    cairo_set_operator(cairo, CAIRO_OPERATOR_OVER);
    GraphicsContext context(cairo);
    ViewRenderer::drawContent(context, *this, presentation(), false);
    cairo_destroy(cairo);
    cairo_surface_mark_dirty(m_backing->cairoSurface());
    return damage;
}

std::shared_ptr<Image> Window::snapshot() {
    layoutIfNeeded();
    return renderToImage(m_scale);
}

foundation::Result<void> Window::writePng(const std::filesystem::path& path) {
    return snapshot()->writePng(path);
}

// Gives the view a new touch goes to, or nullptr when it hits none or is refused. Tracked touches
// without a living view don't count. A second touch on the same view is refused unless that view
// takes multiple touches.
std::shared_ptr<View> Window::touchTarget(const TouchInput& input) const {
    View* hit = const_cast<Window*>(this)->hitTest(input.location);
    if (!hit)
        return nullptr;
    // Exclusive touch: no new touch while an exclusive view tracks one, and an exclusive view
    // takes none while others are tracked.
    for (const auto& [identifier, touch] : m_touches) {
        View* tracking = touch->view();
        if (!tracking)
            continue;
        if (tracking->isExclusiveTouch() || hit->isExclusiveTouch())
            return nullptr;
        if (tracking == hit && !hit->isMultipleTouchEnabled())
            return nullptr;
    }
    return hit->shared_from_this();
}

void Window::sendWheel(Point location, Size delta) {
    // Offers the wheel to the hit view, then to each superview in turn, in that view's own
    // coordinates, until one takes it.
    for (View* view = hitTest(location); view; view = view->superview()) {
        if (view->scrollWheelAt(convertPointToView(location, view), delta))
            return;
    }
}

// Works in two stages: first all inputs update m_touches and are noted in changes, then deliver()
// calls the views. Within a batch, a touch that began earlier already counts when touchTarget()
// judges the next one.
void Window::sendTouches(const std::vector<TouchInput>& inputs, double timestamp) {
    std::vector<std::pair<std::shared_ptr<Touch>, Touch::Phase>> changes;
    for (const auto& input : inputs) {
        auto found = m_touches.find(input.identifier);
        if (input.phase == Touch::Phase::Began) {
            if (found != m_touches.end())
                continue;
            auto touch = std::make_shared<Touch>();
            touch->m_identifier = input.identifier;
            touch->m_window = this;
            touch->m_location = touch->m_previousLocation = touch->m_initialLocation = input.location;
            touch->m_timestamp = timestamp;
            // Time runs from the last lift to this touch down. After a lift at 1.0, a touch at 1.3
            // within reach counts as the next tap, one at 1.4 starts again at 1. An offset of (12,
            // 16) is a distance of exactly 20 and still counts.
            bool again = timestamp - m_lastTapTime <= multipleTapInterval &&
                         std::hypot(input.location.x - m_lastTapLocation.x,
                                    input.location.y - m_lastTapLocation.y) <= multipleTapDistance;
            touch->m_tapCount = again ? m_lastTapCount + 1 : 1;
            if (auto target = touchTarget(input))
                touch->m_view = target;
            // Tracked even without a view, so its later moves and end are recognized; deliver()
            // calls no view for it, but observers hear of it.
            m_touches.emplace(input.identifier, touch);
            changes.emplace_back(touch, Touch::Phase::Began);
            continue;
        }
        // Moves and ends of unknown touches are dropped, such as those still arriving after
        // cancelAllTouches().
        if (found == m_touches.end())
            continue;
        auto touch = found->second;
        touch->m_previousLocation = touch->m_location;
        touch->m_location = input.location;
        touch->m_timestamp = timestamp;
        if (input.phase == Touch::Phase::Moved) {
            // An ancestor that scrolls may take the touch over from the view it began in.
            auto view = touch->m_view.lock();
            for (View* ancestor = view ? view->superview() : nullptr; ancestor;
                 ancestor = ancestor->superview()) {
                if (ancestor->shouldTakeOverTouch(*touch)) {
                    changes.emplace_back(touch, Touch::Phase::Cancelled);
                    // A copy, because the old view's touch must stay cancelled while the
                    // ancestor's begins. The copy replaces it in m_touches, so later moves go to
                    // the ancestor.
                    auto moved = std::make_shared<Touch>(*touch);
                    moved->m_view = ancestor->shared_from_this();
                    found->second = moved;
                    changes.emplace_back(moved, Touch::Phase::Began);
                    // Marks the input as handled, so no Moved follows for it.
                    touch = nullptr;
                    break;
                }
            }
            if (touch)
                changes.emplace_back(touch, Touch::Phase::Moved);
            continue;
        }
        // A cancelled touch, or one without a living view, doesn't count towards a multiple tap.
        if (input.phase == Touch::Phase::Ended && touch->m_view.lock()) {
            m_lastTapTime = timestamp;
            m_lastTapLocation = input.location;
            m_lastTapCount = touch->m_tapCount;
        }
        changes.emplace_back(touch, input.phase);
        m_touches.erase(found);
    }
    if (changes.empty())
        return;
    Event event;
    event.m_timestamp = timestamp;
    for (auto& [identifier, touch] : m_touches)
        event.m_allTouches.push_back(touch.get());
    // Ended touches have already left m_touches, so they are added from changes, which also keeps
    // them alive while the event points to them.
    for (auto& [touch, phase] : changes)
        if (phase == Touch::Phase::Ended || phase == Touch::Phase::Cancelled)
            event.m_allTouches.push_back(touch.get());
    deliver(changes, event);
}

void Window::cancelAllTouches(double timestamp) {
    std::vector<std::pair<std::shared_ptr<Touch>, Touch::Phase>> changes;
    Event event;
    event.m_timestamp = timestamp;
    for (auto& [identifier, touch] : m_touches) {
        changes.emplace_back(touch, Touch::Phase::Cancelled);
        event.m_allTouches.push_back(touch.get());
    }
    // Emptied before the handlers run, so they find no touch tracked any more; keep and changes
    // hold the Touch objects until delivery is over.
    auto keep = std::move(m_touches);
    m_touches.clear();
    deliver(changes, event);
}

// Two touches that begin in one view and a third that moves in another give one touchesBegan()
// with two touches and one touchesMoved() with one. The calls hold their views by shared pointer,
// so a handler may remove a view whose turn is still to come.
void Window::deliver(const std::vector<std::pair<std::shared_ptr<Touch>, Touch::Phase>>& changes,
                     Event& event) {
    // One call per view and phase, in the order the changes came.
    std::vector<std::pair<std::shared_ptr<View>, Touch::Phase>> calls;
    // Runs parallel to calls: the touches at an index belong to the call at that index.
    std::vector<TouchSet> sets;
    for (const auto& change : changes) {
        const auto& touch = change.first;
        const Touch::Phase phase = change.second;
        touch->m_phase = phase;
        auto view = touch->m_view.lock();
        if (!view)
            continue;
        auto call = std::find_if(calls.begin(), calls.end(),
                                 [&](auto& each) { return each.first == view && each.second == phase; });
        if (call == calls.end()) {
            calls.emplace_back(view, phase);
            sets.push_back({touch.get()});
        } else {
            sets[std::size_t(call - calls.begin())].push_back(touch.get());
        }
    }
    for (std::size_t index = 0; index < calls.size(); ++index) {
        auto& [view, phase] = calls[index];
        // Set again because one touch can be in changes twice, say Began and Moved in one batch;
        // the grouping loop left it at the last phase, which would be wrong for the first call.
        for (Touch* touch : sets[index])
            touch->m_phase = phase;
        switch (phase) {
        case Touch::Phase::Began:
            view->touchesBegan(sets[index], event);
            break;
        case Touch::Phase::Moved:
        case Touch::Phase::Stationary:
            view->touchesMoved(sets[index], event);
            break;
        case Touch::Phase::Ended:
            view->touchesEnded(sets[index], event);
            break;
        case Touch::Phase::Cancelled:
            view->touchesCancelled(sets[index], event);
            break;
        }
    }
    if (m_touchObservers.empty())
        return;
    // Observers get one call for the whole batch, after the views, including touches that have no
    // view.
    TouchSet changed;
    for (const auto& [touch, phase] : changes) {
        touch->m_phase = phase;
        changed.push_back(touch.get());
    }
    m_touchObservers.notify(changed, event);
}

} // namespace ui
