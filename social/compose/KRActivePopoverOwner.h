#pragma once

#include <memory>

namespace ui {
class PopoverController;
}

namespace social {

// A screen that keeps the popover shown from it (a compose screen's, on a tablet) and closes
// it when it should. Main thread only.
class KRActivePopoverOwner {
public:
    virtual ~KRActivePopoverOwner() = default;
    virtual void setActivePopoverController(std::shared_ptr<ui::PopoverController> popover) = 0;
};

} // namespace social
