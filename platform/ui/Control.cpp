/*
 * Turns touches on a view into control state and events. A touch sets the flags, passes through
 * the tracking hooks that subclasses may override, and ends in sendActionsForControlEvents, which
 * runs the registered actions. State setters act only on a real change and then call
 * stateDidChange, where a subclass such as Button updates its look. The control must be owned by a
 * shared_ptr, as touch handling and sending call shared_from_this.
 */
#include "platform/ui/Control.h"

#include "platform/ui/InterfaceAttributes.h"

namespace ui {
namespace {

// A finger is wider than what it points at: a touch this far outside still counts as inside.
constexpr double touchSlop = 70;

} // namespace

Control::Control() = default;

Control::Control(const Rect& frame) : View(frame) {}

void Control::setEnabled(bool enabled) {
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected == m_selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
    stateDidChange();
}

// Combines flags, so a selected control under a finger answers highlighted and selected together.
unsigned Control::state() const {
    unsigned state = StateNormal;
    if (m_highlighted)
        state |= StateHighlighted;
    if (!m_enabled)
        state |= StateDisabled;
    if (m_selected)
        state |= StateSelected;
    return state;
}

// The events form a mask. An action registered for several of them runs once per send, even when
// more than one matches.
void Control::addAction(unsigned events, Action action, std::string name) {
    m_targets.push_back({events, std::move(action), std::move(name)});
}

std::vector<std::string> Control::actionNames() const {
    std::vector<std::string> names;
    for (const auto& target : m_targets)
        if (!target.name.empty())
            names.push_back(target.name);
    return names;
}

void Control::removeAllActions() {
    m_targets.clear();
}

void Control::sendActionsForControlEvents(unsigned events) {
    // An action may change the list or release the control's owner: work on copies.
    auto keepAlive = shared_from_this();
    // An action removed by an earlier one in the same send still runs; one added meanwhile waits
    // for the next send.
    auto targets = m_targets;
    for (auto& target : targets)
        if ((target.events & events) && target.action)
            target.action(*this);
}

// Returning false here or from continueTracking ends only the hook calls for this touch;
// highlighting and events go on.
bool Control::beginTracking(const Touch&, const Event&) {
    return true;
}

bool Control::continueTracking(const Touch&, const Event&) {
    return true;
}

void Control::endTracking(const Touch&, const Event&) {}

void Control::cancelTracking(const Event&) {}

bool Control::touchIsInside(const Touch& touch) const {
    Point point = touch.locationInView(this);
    // Negative insets widen the area: bounds of 100 by 40 accept x from -70 to 170 and y from -70
    // to 110.
    return bounds().insetBy(-touchSlop, -touchSlop).contains(point);
}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
    if (!m_enabled || touches.empty())
        return;
    auto keepAlive = shared_from_this();
    const Touch& touch = *touches.front();
    // Marks that a touch was accepted, so moves and ends after a refused start are ignored. It is
    // separate from m_tracking, which holds the hooks' answer.
    m_tracksTouch = true;
    m_touchInside = true;
    setHighlighted(true);
    m_tracking = beginTracking(touch, event);
    sendActionsForControlEvents(touch.tapCount() > 1 ? TouchDown | TouchDownRepeat : TouchDown);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!m_tracksTouch || touches.empty())
        return;
    auto keepAlive = shared_from_this();
    const Touch& touch = *touches.front();
    bool wasInside = m_touchInside;
    m_touchInside = touchIsInside(touch);
    setHighlighted(m_touchInside);
    if (m_tracking)
        m_tracking = continueTracking(touch, event);
    unsigned events = m_touchInside ? TouchDragInside : TouchDragOutside;
    // Crossing the edge adds a second event to the same send: a finger leaving sends
    // TouchDragOutside and TouchDragExit together.
    if (m_touchInside != wasInside)
        events |= m_touchInside ? TouchDragEnter : TouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!m_tracksTouch || touches.empty())
        return;
    // Needed beyond the hold inside the send, because m_touchInside is written after the actions,
    // which may have released the control.
    auto keepAlive = shared_from_this();
    const Touch& touch = *touches.front();
    m_touchInside = touchIsInside(touch);
    // Tracking and highlight are cleared before the actions run, so they find the control at rest.
    m_tracksTouch = false;
    if (m_tracking)
        endTracking(touch, event);
    m_tracking = false;
    setHighlighted(false);
    sendActionsForControlEvents(m_touchInside ? TouchUpInside : TouchUpOutside);
    m_touchInside = false;
}

// Sends neither of the up events, so an action for TouchUpInside does not run.
void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!m_tracksTouch || touches.empty())
        return;
    auto keepAlive = shared_from_this();
    m_tracksTouch = false;
    if (m_tracking)
        cancelTracking(event);
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(TouchCancel);
}

void Control::configure(const InterfaceAttributes& attributes) {
    View::configure(attributes);
    // An absent attribute leaves the flag as it is; a present one goes through the setter, so
    // stateDidChange still runs.
    if (auto enabled = attributes.boolean("enabled"))
        setEnabled(*enabled);
    if (auto selected = attributes.boolean("selected"))
        setSelected(*selected);
    if (auto highlighted = attributes.boolean("highlighted"))
        setHighlighted(*highlighted);
}

} // namespace ui
