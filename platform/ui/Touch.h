#pragma once

#include "platform/ui/Geometry.h"

#include <memory>
#include <vector>

namespace ui {

class View;
class Window;

// One finger (or the mouse) on the window, from its first contact to its lift. Locations
// are kept in window coordinates and converted for any view.
class Touch {
public:
    enum class Phase { Began, Moved, Stationary, Ended, Cancelled };

    int identifier() const { return m_identifier; }
    Phase phase() const { return m_phase; }
    double timestamp() const { return m_timestamp; }
    int tapCount() const { return m_tapCount; }
    // The view the touch was delivered to (the one it began in, or one that took it over).
    View* view() const;
    Window* window() const { return m_window; }

    Point locationInView(const View* view) const;
    Point previousLocationInView(const View* view) const;
    Point windowLocation() const { return m_location; }
    // Where the touch first came down, in window coordinates.
    Point initialWindowLocation() const { return m_initialLocation; }

private:
    friend class Window;
    int m_identifier = 0;
    Phase m_phase = Phase::Began;
    double m_timestamp = 0;
    int m_tapCount = 1;
    Point m_location;
    Point m_previousLocation;
    Point m_initialLocation;
    std::weak_ptr<View> m_view;
    Window* m_window = nullptr;
};

using TouchSet = std::vector<Touch*>;

// The touches of one input event: those that changed and all that are down.
class Event {
public:
    double timestamp() const { return m_timestamp; }
    const TouchSet& allTouches() const { return m_allTouches; }
    // The touches delivered to view.
    TouchSet touchesForView(const View* view) const;

private:
    friend class Window;
    double m_timestamp = 0;
    TouchSet m_allTouches;
};

} // namespace ui
