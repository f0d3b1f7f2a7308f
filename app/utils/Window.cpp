/*
 * Watches a window's touch events through an observer registered in the constructor. sendEvent
 * posts the notification first and then decides, from the setting and the touched views, whether
 * to play the tap.
 */
#include "app/utils/Window.h"

#include "core/settings/DataSource.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/media/SystemSounds.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Window.h"

#include <typeinfo>

namespace orvelle {

// The observer captures this, so the object must stay at one address. m_playTap is declared before
// m_observation and is therefore ready before the observer is registered.
Window::Window(ui::Window& window, std::function<void()> playTap)
    : m_playTap(playTap ? std::move(playTap) : [] { media::SystemSounds::shared().playTap(); }),
      m_observation(window.addTouchObserver(
          [this](const ui::TouchSet& changed, const ui::Event& event) { sendEvent(changed, event); })) {}

bool Window::touchesPlayTap(const ui::TouchSet& touches) {
    for (const ui::Touch* touch : touches) {
        if (touch->phase() != ui::Touch::Phase::Began)
            continue;
        ui::View* view = touch->view();
        if (!view)
            continue;
        // typeid compares the exact class, whereas a dynamic_cast would also accept classes
        // derived from a button.
        const std::type_info& kind = typeid(*view);
        if (kind == typeid(ui::Button) || kind == typeid(ui::NavigationBar))
            return true;
    }
    return false;
}

void Window::sendEvent(const ui::TouchSet& changed, const ui::Event& event) {
    foundation::NotificationCenter::defaultCenter().post(touchEventNotification, &event);
    if (DataSource::data().boolForKey("TouchSounds") && touchesPlayTap(changed))
        m_playTap();
}

} // namespace orvelle
