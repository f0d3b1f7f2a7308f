#pragma once

namespace orvelle {

// The screen that shows the clock face: told to show the skin now stored.
class ChangeSkinViewControllerDelegate {
public:
    virtual ~ChangeSkinViewControllerDelegate() = default;
    virtual void reloadClockSkin() = 0;
};

} // namespace orvelle
