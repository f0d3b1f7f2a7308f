#pragma once

#include "platform/ui/ViewController.h"

namespace social {

// The transparent controller through which the custom tab bar controller presents modal
// screens: its view is laid over the tab bar controller's view while a screen is presented
// and takes itself away once the modal screen has gone. Turns to every orientation on a
// tablet and only to portrait elsewhere. Main thread only.
class KRModalViewControllerHolder : public ui::ViewController {
public:
    KRModalViewControllerHolder();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation orientation) const override;

    // Set while the modal screen goes away, until this holder has appeared again.
    bool isDismissed() const { return m_dismissed; }

private:
    bool m_dismissed = false;
};

} // namespace social
