#pragma once

namespace ui {
class ViewController;
}

namespace orvelle {

// Told by a screen presented over the delegate's that it closed. Main thread only.
class ModalViewControllerDelegate {
public:
    virtual ~ModalViewControllerDelegate() = default;
    virtual void modalControllerDismissed(ui::ViewController& /*controller*/) {}
};

} // namespace orvelle
