/*
 * Scrolls by moving the origin of the view's bounds, with moveTo() as the common path that also
 * tells the delegate. A drag follows the finger and tracks its speed; on release endDrag() picks a
 * motion: settling on a page or edge, gliding on, or none. Settling, gliding and animated offsets
 * share one timer, whose stepMotion() advances the current motion by elapsed time and reports its
 * end. A new touch, wheel turn or offset stops the running motion first.
 */
#include "platform/ui/ScrollView.h"

#include "platform/foundation/Clock.h"
#include "platform/ui/InterfaceAttributes.h"
#include "platform/ui/ScrollViewDelegate.h"

#include <algorithm>
#include <cmath>

namespace ui {
namespace {

constexpr double stepInterval = 1.0 / 60;
// A finger moving this far starts a drag that takes the touch from the view under it.
constexpr double dragThreshold = 10;
// Slower than this (points a second) on release, the content stops where it is.
constexpr double minimumSpeed = 20;
constexpr double animationDuration = 0.3;
// A release faster than this (points a second) turns to the next page, whatever the position.
constexpr double pageFlickSpeed = 250;

double now() {
    return foundation::Clock::shared().monotonic();
}

// Maps 0..1 to 0..1, slow at both ends: 0.25 gives 0.125, 0.5 gives 0.5 and 0.75 gives 0.875.
double easeInOut(double t) {
    return t < 0.5 ? 2 * t * t : 1 - std::pow(-2 * t + 2, 2) / 2;
}

} // namespace

ScrollView::ScrollView() {
    setClipsToBounds(true);
}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
}

// Leaves the current offset alone, even if it lies outside the new range.
void ScrollView::setContentSize(Size size) {
    m_contentSize = size;
}

// Never negative: content smaller than the view has 0 as its one valid offset, which also keeps
// the limits in clamped() in order.
Point ScrollView::maximumContentOffset() const {
    return {std::max(m_contentSize.width - bounds().width(), 0.0),
            std::max(m_contentSize.height - bounds().height(), 0.0)};
}

Point ScrollView::clamped(Point offset) const {
    Point maximum = maximumContentOffset();
    return {std::clamp(offset.x, 0.0, maximum.x), std::clamp(offset.y, 0.0, maximum.y)};
}

bool ScrollView::canScrollHorizontally() const {
    return m_contentSize.width > bounds().width();
}

bool ScrollView::canScrollVertically() const {
    return m_contentSize.height > bounds().height();
}

// An unchanged offset returns early, so the delegate hears of real moves only.
void ScrollView::moveTo(Point offset) {
    if (offset == contentOffset())
        return;
    setBounds({offset, bounds().size});
    if (m_delegate)
        m_delegate->scrollViewDidScroll(*this);
}

// The offset is used as given, not clamped to the content. An animated call to the current offset
// still runs its full time and reports its end.
void ScrollView::setContentOffset(Point offset, bool animated) {
    stopMotion();
    if (!animated) {
        moveTo(offset);
        return;
    }
    m_motionTarget = offset;
    m_animationFrom = contentOffset();
    m_animationStart = now();
    startMotion(Motion::Animate);
}

// Returns whether the wheel was used. At an edge it still returns true although nothing moves;
// false means that scrolling is off or that the content does not scroll along the turned axis.
bool ScrollView::scrollWheel(Size delta) {
    if (!m_scrollEnabled || !isUserInteractionEnabled())
        return false;
    double dx = canScrollHorizontally() ? delta.width : 0;
    double dy = canScrollVertically() ? delta.height : 0;
    if (dx == 0 && dy == 0)
        return false;
    stopMotion();
    Point offset = contentOffset();
    moveTo(clamped({offset.x + dx, offset.y + dy}));
    return true;
}

bool ScrollView::shouldTakeOverTouch(const Touch& touch) {
    if (!m_scrollEnabled || !isUserInteractionEnabled())
        return false;
    Point start = touch.initialWindowLocation(), current = touch.windowLocation();
    double dx = std::abs(current.x - start.x), dy = std::abs(current.y - start.y);
    // Each axis is tested by itself, and only if the content can scroll along it: 8 points across
    // and 8 down do not take the touch, and a sideways move over a purely vertical list never
    // does.
    return (canScrollHorizontally() && dx >= dragThreshold) || (canScrollVertically() && dy >= dragThreshold);
}

void ScrollView::touchesBegan(const TouchSet& touches, const Event&) {
    // While one touch is tracked, further ones do not restart the drag.
    if (!m_scrollEnabled || touches.empty() || m_tracking)
        return;
    // A finger put down on moving content holds it where it is.
    stopMotion();
    m_tracking = true;
    // A touch taken over from a subview drags from where it first came down.
    m_touchStart = touches.front()->initialWindowLocation();
    // Moves are computed from this fixed start rather than added up, so leaving an edge and coming
    // back brings the content under the finger again.
    m_offsetStart = contentOffset();
    m_lastOffset = contentOffset();
    m_lastTime = touches.front()->timestamp();
    m_velocity = {};
}

void ScrollView::touchesMoved(const TouchSet& touches, const Event&) {
    if (!m_tracking || touches.empty())
        return;
    const Touch& touch = *touches.front();
    // Window coordinates, because the view's own shift with every scroll.
    Point location = touch.windowLocation();
    double dx = canScrollHorizontally() ? location.x - m_touchStart.x : 0;
    double dy = canScrollVertically() ? location.y - m_touchStart.y : 0;
    if (!m_dragging) {
        // Movement under a point is not a drag yet, so a plain tap makes no dragging calls to the
        // delegate.
        if (std::hypot(dx, dy) < 1)
            return;
        m_dragging = true;
        if (m_delegate)
            m_delegate->scrollViewWillBeginDragging(*this);
    }
    // The offset runs against the finger. From offset 100, a finger moving 130 down wants -30; the
    // nearest valid offset is 0, so the content shows at -15 when it bounces and at 0 otherwise.
    Point wanted{m_offsetStart.x - dx, m_offsetStart.y - dy};
    Point inside = clamped(wanted);
    // Beyond an edge the content follows the finger at half speed when it bounces.
    Point offset = m_bounces
                       ? Point{inside.x + (wanted.x - inside.x) / 2, inside.y + (wanted.y - inside.y) / 2}
                       : inside;
    double elapsed = touch.timestamp() - m_lastTime;
    // Guards the division. A move with the same timestamp still scrolls, and its distance counts
    // in the next speed sample.
    if (elapsed > 0) {
        Point instant{(offset.x - m_lastOffset.x) / elapsed, (offset.y - m_lastOffset.y) / elapsed};
        // Weighted to the newest sample but smoothed: from rest, 10 points in 1/60 s is 600 points
        // a second and yields 480.
        m_velocity = {0.8 * instant.x + 0.2 * m_velocity.x, 0.8 * instant.y + 0.2 * m_velocity.y};
        m_lastTime = touch.timestamp();
        m_lastOffset = offset;
    }
    moveTo(offset);
}

void ScrollView::touchesEnded(const TouchSet& touches, const Event&) {
    if (!m_tracking || touches.empty())
        return;
    endDrag(false);
}

void ScrollView::touchesCancelled(const TouchSet& touches, const Event&) {
    if (!m_tracking || touches.empty())
        return;
    endDrag(true);
}

void ScrollView::endDrag(bool cancelled) {
    m_tracking = false;
    // The touch ended as a tap: there is no motion to start and nothing to report.
    if (!m_dragging)
        return;
    m_dragging = false;
    Point offset = contentOffset();
    Motion motion = Motion::None;
    // The page computation divides by the view's size, so an empty view skips paging.
    if (m_pagingEnabled && !bounds().isEmpty()) {
        // The page the content is mostly on, or the next one in the direction of a flick.
        auto page = [](double position, double size, double speed) {
            // With pages 320 wide and an offset of 400 this is 1.25: a slow release rounds to page
            // 1 (offset 320), a forward flick goes to page 2 (640) and a backward one to page 1. A
            // cancelled touch passes speed 0, so position alone decides.
            double current = position / size;
            if (speed > pageFlickSpeed)
                return std::ceil(current);
            if (speed < -pageFlickSpeed)
                return std::floor(current);
            return std::round(current);
        };
        m_motionTarget =
            clamped({page(offset.x, bounds().width(), cancelled ? 0 : m_velocity.x) * bounds().width(),
                     page(offset.y, bounds().height(), cancelled ? 0 : m_velocity.y) * bounds().height()});
        if (m_motionTarget != offset)
            motion = Motion::Settle;
    } else if (clamped(offset) != offset) {
        // Released beyond an edge, the content returns to the nearest valid offset whatever its
        // speed.
        m_motionTarget = clamped(offset);
        motion = Motion::Settle;
    } else if (!cancelled && std::hypot(m_velocity.x, m_velocity.y) > minimumSpeed) {
        motion = Motion::Decelerate;
    }
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(*this, motion != Motion::None);
    // A delegate that moved the content itself (an animated offset) has the last word.
    if (motion == Motion::None || m_motion == Motion::Animate)
        return;
    m_decelerating = true;
    if (m_delegate)
        m_delegate->scrollViewWillBeginDecelerating(*this);
    startMotion(motion);
}

void ScrollView::startMotion(Motion motion) {
    m_motion = motion;
    // The first step measures its elapsed time from here.
    m_motionTime = now();
    if (!m_timer.isValid())
        m_timer = foundation::RunLoop::main().schedule(
            stepInterval, [this] { stepMotion(); }, stepInterval);
}

// Silent: the delegate is not told. A motion that runs to its end is reported by stepMotion().
void ScrollView::stopMotion() {
    m_motion = Motion::None;
    m_decelerating = false;
    m_timer.cancel();
}

void ScrollView::stepMotion() {
    double time = now();
    // Steps scale with the real time passed, so a late timer does not slow the motion.
    double elapsed = std::max(time - m_motionTime, 0.0);
    m_motionTime = time;
    Point offset = contentOffset();
    bool done = false;
    switch (m_motion) {
    case Motion::None:
        done = true;
        break;
    case Motion::Decelerate: {
        // The rate is the share of speed kept per millisecond: 0.998 over a 16.7 ms step keeps
        // about 97%.
        double keep = std::pow(m_decelerationRate, elapsed * 1000);
        m_velocity = {m_velocity.x * keep, m_velocity.y * keep};
        Point next{offset.x + m_velocity.x * elapsed, offset.y + m_velocity.y * elapsed};
        Point inside = clamped(next);
        if (inside != next) {
            // Reaching an edge ends the glide there (a bounce settles back at once).
            next = inside;
            // Hitting an edge on either axis clears the speed on both, which also makes this the
            // last step.
            m_velocity = {};
        }
        moveTo(next);
        done = std::hypot(m_velocity.x, m_velocity.y) < minimumSpeed;
        break;
    }
    case Motion::Settle: {
        // Covers a fixed share of the remaining distance per unit of time, about 18% in 1/60 s.
        // That alone would never quite arrive, so within half a point it jumps to the target.
        double approach = 1 - std::exp(-elapsed * 12);
        Point next{offset.x + (m_motionTarget.x - offset.x) * approach,
                   offset.y + (m_motionTarget.y - offset.y) * approach};
        if (std::hypot(m_motionTarget.x - next.x, m_motionTarget.y - next.y) < 0.5) {
            next = m_motionTarget;
            done = true;
        }
        moveTo(next);
        break;
    }
    case Motion::Animate: {
        // Computed from the start time rather than step by step, so the animation ends exactly on
        // its target even when steps are late.
        double t = std::clamp((time - m_animationStart) / animationDuration, 0.0, 1.0);
        double eased = easeInOut(t);
        moveTo({m_animationFrom.x + (m_motionTarget.x - m_animationFrom.x) * eased,
                m_animationFrom.y + (m_motionTarget.y - m_animationFrom.y) * eased});
        done = t >= 1;
        break;
    }
    }
    if (!done)
        return;
    // Saved because stopMotion() resets it, and the delegate call below depends on it.
    Motion finished = m_motion;
    // The delegate may release the view from its callback.
    auto keepAlive = shared_from_this();
    // Stopped before the delegate is told, so a motion that the callback starts is not cancelled
    // here.
    stopMotion();
    if (!m_delegate)
        return;
    if (finished == Motion::Animate)
        m_delegate->scrollViewDidEndScrollingAnimation(*this);
    else
        m_delegate->scrollViewDidEndDecelerating(*this);
}

// Attributes that are not given leave the current values in place.
void ScrollView::configure(const InterfaceAttributes& attributes) {
    View::configure(attributes);
    if (auto size = attributes.size("contentSize"))
        setContentSize(*size);
    if (auto offset = attributes.point("contentOffset"))
        setContentOffset(*offset);
    if (auto enabled = attributes.boolean("scrollEnabled"))
        setScrollEnabled(*enabled);
    if (auto paging = attributes.boolean("pagingEnabled"))
        setPagingEnabled(*paging);
    if (auto bounces = attributes.boolean("bounces"))
        setBounces(*bounces);
    if (auto rate = attributes.number("decelerationRate"))
        setDecelerationRate(*rate);
}

} // namespace ui
