#pragma once

#include <memory>

namespace social {

class KRParentViewController;
class KRTabBarItem;

// What the custom containers need of a controller they hold (a screen of the screen base or
// the custom navigation controller): the container that owns it and its item in the custom
// tab bar. The container owns the controller, so the controller does not own its container.
class KRContainedController {
public:
    virtual ~KRContainedController() = default;

    // The container that owns this controller; nullptr when none (or it is gone).
    std::shared_ptr<KRParentViewController> krParentViewController() const { return m_parent.lock(); }
    void setKrParentViewController(const std::shared_ptr<KRParentViewController>& parent) {
        m_parent = parent;
    }
    // This controller's button in the custom tab bar; nullptr until one is given.
    const std::shared_ptr<KRTabBarItem>& krTabBarItem() const { return m_tabBarItem; }
    void setKrTabBarItem(std::shared_ptr<KRTabBarItem> item) { m_tabBarItem = std::move(item); }

private:
    std::weak_ptr<KRParentViewController> m_parent;
    std::shared_ptr<KRTabBarItem> m_tabBarItem;
};

} // namespace social
