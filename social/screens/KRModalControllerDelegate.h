#pragma once

namespace ui {
class ViewController;
}

namespace social {

// Told by a screen shown in place of the window's root (the start-up login prompt) that it
// wants to go, and, optionally, of its presentation. Main thread only.
class KRModalControllerDelegate {
public:
    virtual ~KRModalControllerDelegate() = default;
    virtual void willDismissModalController(ui::ViewController& controller) = 0;
    virtual void willPresentModalController(ui::ViewController& /*controller*/) {}
    virtual void didPresentModalController(ui::ViewController& /*controller*/) {}
    virtual void didDismissModalController(ui::ViewController& /*controller*/) {}
};

} // namespace social
