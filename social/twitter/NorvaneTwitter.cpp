/*
 * Starts a post in one call by making a poster, filling it in and letting it run on its own.
 */
#include "social/twitter/NorvaneTwitter.h"

namespace social {

void NorvaneTwitter::updateWithMessage(const std::string& message,
                                       std::weak_ptr<ui::ViewController> parentController,
                                       std::weak_ptr<KRTwitterDelegate> delegate, bool shouldCreatePopover,
                                       int forceDeviceOrientation, AlertPresenter presenter) {
    auto poster = std::make_shared<NorvaneTwitter>(std::move(presenter));
    poster->setMessage(message);
    poster->setParentController(std::move(parentController));
    poster->setDelegate(std::move(delegate));
    poster->setShouldCreatePopover(shouldCreatePopover);
    poster->setForceDeviceOrientation(forceDeviceOrientation);
    // This comes last because chain reads the values set above; afterwards the poster's own
    // callbacks hold it, not this local pointer.
    poster->chain();
}

} // namespace social
