#pragma once

#include "platform/ui/InterfaceOwner.h"
#include "platform/ui/View.h"

#include <functional>
#include <vector>

namespace ui {

// The events a control reports to its actions.
enum ControlEvent : unsigned {
    TouchDown = 1 << 0,
    TouchDownRepeat = 1 << 1,
    TouchDragInside = 1 << 2,
    TouchDragOutside = 1 << 3,
    TouchDragEnter = 1 << 4,
    TouchDragExit = 1 << 5,
    TouchUpInside = 1 << 6,
    TouchUpOutside = 1 << 7,
    TouchCancel = 1 << 8,
    ValueChanged = 1 << 12,
    AllTouchEvents = 0x0fff,
    AllEvents = 0xffffffff,
};

// The states whose look a control may set apart; combinations are or-ed.
enum ControlState : unsigned {
    StateNormal = 0,
    StateHighlighted = 1 << 0,
    StateDisabled = 1 << 1,
    StateSelected = 1 << 2
};

// A view that tracks a touch and reports what happened as control events to the actions
// added for them (target–action). Subclasses refine tracking: beginTracking decides
// whether a touch is tracked at all; continueTracking and endTracking follow it. While it
// tracks, the control is highlighted when the touch is inside (its bounds grown by 70
// points, as a finger is wide).
class Control : public View {
public:
    using Action = InterfaceOwner::Action;

    Control();
    explicit Control(const Rect& frame);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    // The current state as ControlState flags.
    unsigned state() const;

    // Runs action for each of the events (an or of ControlEvent) from now on; name is the
    // action's name when an interface file connected it.
    void addAction(unsigned events, Action action, std::string name = {});
    // The names of the connected actions, in the order they were added.
    std::vector<std::string> actionNames() const;
    void removeAllActions();
    // Runs the actions of the events, in the order they were added.
    void sendActionsForControlEvents(unsigned events);

    bool isTracking() const { return m_tracking; }
    bool isTouchInside() const { return m_touchInside; }

    virtual bool beginTracking(const Touch& touch, const Event& event);
    virtual bool continueTracking(const Touch& touch, const Event& event);
    virtual void endTracking(const Touch& touch, const Event& event);
    virtual void cancelTracking(const Event& event);

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

    void configure(const InterfaceAttributes& attributes) override;

protected:
    // Called after enabled, selected or highlighted changed.
    virtual void stateDidChange() {}

private:
    bool touchIsInside(const Touch& touch) const;

    struct Target {
        unsigned events;
        Action action;
        std::string name;
    };
    std::vector<Target> m_targets;
    bool m_enabled = true;
    bool m_selected = false;
    bool m_highlighted = false;
    bool m_tracking = false;
    bool m_touchInside = false;
    bool m_tracksTouch = false; // the current touch is followed (tracked or not)
};

} // namespace ui
