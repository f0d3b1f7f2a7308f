/*
 * Forwards the application's Twitter calls to the static functions of the social components' class
 * of the same name, keeping no state of its own.
 */
#include "app/seams/TwitterAdapter.h"

#include "social/twitter/NorvaneTwitter.h"

namespace orvelle {

bool TwitterAdapter::twitterIsAvailable() const {
    return social::NorvaneTwitter::twitterIsAvailable();
}

void TwitterAdapter::updateWithMessage(const std::string& message,
                                       std::weak_ptr<ui::ViewController> parentController,
                                       std::weak_ptr<KRTwitterDelegate> delegate, bool shouldCreatePopover,
                                       ui::InterfaceOrientation forceDeviceOrientation) {
    // The orientation crosses as the plain integer value of the enum, so renumbering
    // ui::InterfaceOrientation would change what the social side receives. Both weak pointers are
    // passed on without being locked.
    social::NorvaneTwitter::updateWithMessage(message, std::move(parentController), std::move(delegate),
                                              shouldCreatePopover, static_cast<int>(forceDeviceOrientation));
}

} // namespace orvelle
