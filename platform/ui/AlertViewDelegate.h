#pragma once

namespace ui {

class AlertView;

// What an alert tells its delegate about the button pressed; every call is optional. The
// index is the button's, in the order the buttons were added (the cancel button, when the
// alert was made with one, is 0).
class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void clickedButtonAtIndex(AlertView&, int /*index*/) {}
    virtual void willDismissWithButtonIndex(AlertView&, int /*index*/) {}
    virtual void didDismissWithButtonIndex(AlertView&, int /*index*/) {}
};

} // namespace ui
