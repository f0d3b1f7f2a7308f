#pragma once

#include "platform/ui/ObserverList.h"
#include "platform/ui/Touch.h"

#include <functional>

namespace ui {
class Window;
}

namespace orvelle {

// What the application adds to its window: after the views had a touch event, it posts
// "WindowTouchEvent" (the event as object), then plays the tap sound when "TouchSounds" is on
// and a touch began on a plain button or a navigation bar (one sound per event). Main thread.
class Window {
public:
    static constexpr const char* touchEventNotification = "WindowTouchEvent";

    // Watches window, which must outlive this object; playTap plays the tap (none: the
    // system sounds' "screenTap.caf").
    explicit Window(ui::Window& window, std::function<void()> playTap = {});
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // What one touch event does.
    void sendEvent(const ui::TouchSet& changed, const ui::Event& event);
    // Whether the touches call for the tap: the first that began on a view that is exactly
    // a plain button or a navigation bar (not a control made from a button).
    static bool touchesPlayTap(const ui::TouchSet& touches);

private:
    std::function<void()> m_playTap;
    ui::ObserverHandle m_observation;
};

} // namespace orvelle
