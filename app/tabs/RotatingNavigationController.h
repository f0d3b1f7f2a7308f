#pragma once

#include "platform/ui/NavigationController.h"

namespace orvelle {

// The application's navigation controller: it turns to every orientation, whatever its top
// screen would allow (the application's root navigation controller and the ones its screens
// make).
class RotatingNavigationController : public ui::NavigationController {
public:
    explicit RotatingNavigationController(std::shared_ptr<ui::ViewController> root = nullptr)
        : ui::NavigationController(std::move(root), "UINavigationController") {}
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
};

} // namespace orvelle
