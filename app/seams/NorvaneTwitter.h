#pragma once

#include "app/seams/KRTwitter.h"
#include "app/seams/KRTwitterDelegate.h"
#include "platform/ui/InterfaceOrientation.h"

#include <memory>
#include <string>

namespace ui {
class ViewController;
}

namespace orvelle {

// Posting a status message through the Twitter account set up on the system. Main thread
// only.
class NorvaneTwitter : public KRTwitter {
public:
    // Posts message as the user's status, unchanged (no compose screen). Without an account
    // an alert says so; the outcome is shown as an alert. parentController is where a compose
    // screen would be presented from (in a popover when shouldCreatePopover allows);
    // forceDeviceOrientation is the device's orientation at the time, kept with the post.
    virtual void updateWithMessage(const std::string& message,
                                   std::weak_ptr<ui::ViewController> parentController,
                                   std::weak_ptr<KRTwitterDelegate> delegate, bool shouldCreatePopover,
                                   ui::InterfaceOrientation forceDeviceOrientation) = 0;
};

} // namespace orvelle
