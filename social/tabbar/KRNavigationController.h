#pragma once

#include "platform/ui/NavigationController.h"
#include "social/tabbar/KRContainedController.h"
#include "social/tabbar/KRParentViewController.h"

#include <memory>

namespace social {

class KRTabBarController;

// The platform's navigation controller that knows its custom parent: it can stand as a tab
// of the custom tab bar controller (it has a parent and an item of its own) and is the
// parent of its root screen. Turns as its top screen does. Main thread only.
class KRNavigationController : public ui::NavigationController,
                               public KRContainedController,
                               public KRParentViewController {
public:
    // An empty stack, without a parent.
    KRNavigationController();
    // With root at the bottom of the stack; a contained root (a screen of the screen base)
    // gets this controller as its parent.
    static std::shared_ptr<KRNavigationController>
    withRootViewController(std::shared_ptr<ui::ViewController> root);

    // The orientations the top screen turns to, as a mask of 1 << orientation (none without
    // a top screen).
    unsigned supportedInterfaceOrientations() const;
    // Whether the top screen turns away from the orientation the interface stands in.
    bool shouldAutorotate() const;

    // The parent when it is the custom tab bar controller, else nullptr.
    KRTabBarController* krTabBarController() const;

    // This controller as a parent, for the controllers it holds.
    std::shared_ptr<KRParentViewController> asParent();

private:
    explicit KRNavigationController(std::shared_ptr<ui::ViewController> root);
};

} // namespace social
