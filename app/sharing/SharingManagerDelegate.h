#pragma once

#include <memory>

namespace ui {
class ViewController;
}

namespace orvelle {

// The screen that asked for a share: it presents and dismisses the sharing manager's modal
// screens (the mail composer). Main thread only.
class SharingManagerDelegate {
public:
    virtual ~SharingManagerDelegate() = default;
    virtual void presentModalController(std::shared_ptr<ui::ViewController> controller) = 0;
    virtual void dismissModalController() = 0;
};

} // namespace orvelle
