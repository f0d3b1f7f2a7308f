#pragma once

namespace ui {

class PopoverController;

// What a popover asks and tells when the user touches outside it (a dismissal by the owner
// is not reported); every call is optional.
class PopoverControllerDelegate {
public:
    virtual ~PopoverControllerDelegate() = default;
    // Whether a touch outside may close the popover.
    virtual bool popoverControllerShouldDismissPopover(PopoverController&) { return true; }
    virtual void popoverControllerDidDismissPopover(PopoverController&) {}
};

} // namespace ui
