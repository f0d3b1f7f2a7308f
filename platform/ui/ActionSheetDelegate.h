#pragma once

namespace ui {

class ActionSheet;

// What an action sheet tells its delegate about the button pressed; every call is optional.
// A touch outside the sheet counts as its cancel button, -1 when it has none.
class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void clickedButtonAtIndex(ActionSheet&, int /*index*/) {}
    virtual void willDismissWithButtonIndex(ActionSheet&, int /*index*/) {}
    virtual void didDismissWithButtonIndex(ActionSheet&, int /*index*/) {}
};

} // namespace ui
