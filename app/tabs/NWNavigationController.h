#pragma once

#include "platform/ui/NavigationController.h"

namespace orvelle {

// A navigation controller that stays upright whatever its screens say. No screen makes one
// yet; it is here for the screens that will.
class NWNavigationController : public ui::NavigationController {
public:
    explicit NWNavigationController(std::shared_ptr<ui::ViewController> root = nullptr)
        : ui::NavigationController(std::move(root), "NWNavigationController") {}
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override {
        return orientation == ui::InterfaceOrientation::Portrait;
    }
};

} // namespace orvelle
