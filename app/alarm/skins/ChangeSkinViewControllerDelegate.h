#pragma once

#include "platform/ui/ImagePickerControllerDelegate.h"

namespace orvelle {

// The screen that shows the clock face: told to show the skin now stored, and given the
// photo the user picks for the photo clock.
class ChangeSkinViewControllerDelegate : public ui::ImagePickerControllerDelegate {
public:
    virtual void reloadClockSkin() = 0;
};

} // namespace orvelle
