#pragma once

namespace ui {
class ViewController;
}

namespace orvelle {

// Told by a screen shown in place of the window's root (the start-up login prompt) that it
// is closing. Main thread only.
class KRModalControllerDelegate {
public:
    virtual ~KRModalControllerDelegate() = default;
    virtual void willDismissModalController(ui::ViewController& controller) = 0;
};

} // namespace orvelle
