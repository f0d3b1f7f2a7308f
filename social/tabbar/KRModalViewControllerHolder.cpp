/*
 * Uses two appearance callbacks to clear away an overlay. viewWillAppear() notes that a presented
 * screen is still there, and viewDidAppear() then takes the view off its superview. An appearance
 * with nothing presented leaves the view in place.
 */
#include "social/tabbar/KRModalViewControllerHolder.h"

#include "core/tools/Tools.h"
#include "platform/ui/View.h"

namespace social {

KRModalViewControllerHolder::KRModalViewControllerHolder()
    : ui::ViewController("KRModalViewControllerHolder") {}

void KRModalViewControllerHolder::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    view().setBackgroundColor(ui::Color::clear());
}

void KRModalViewControllerHolder::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Appearing again while the modal screen is still here: it is being dismissed.
    if (presentedViewController())
        m_dismissed = true;
}

void KRModalViewControllerHolder::viewDidAppear(bool animated) {
    ui::ViewController::viewDidAppear(animated);
    if (!m_dismissed)
        return;
    // Reset here so that the holder can be used again: its next appearance must not remove the
    // view.
    m_dismissed = false;
    view().removeFromSuperview();
}

bool KRModalViewControllerHolder::shouldAutorotateToInterfaceOrientation(
    ui::InterfaceOrientation orientation) const {
    return orvelle::Tools::isIPad() || orientation == ui::InterfaceOrientation::Portrait;
}

} // namespace social
