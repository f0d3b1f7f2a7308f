/*
 * Gives the Twitter compose screen its phone layout and reports to the delegate when it has
 * disappeared.
 */
#include "social/compose/KRTwitterPublishController_iPhone.h"

#include "social/compose/ComposeForms.h"

namespace social {

KRTwitterPublishController_iPhone::KRTwitterPublishController_iPhone()
    : KRTwitterPublishController("KRTwitterPublishController_iPhone") {}

KRTwitterPublishController_iPhone::~KRTwitterPublishController_iPhone() = default;

void KRTwitterPublishController_iPhone::loadView() {
    KRTwitterPublishController::loadView();
    // With no publish background, the button shows only its title and gets the plain height of 44.
    compose_forms::layOutPhoneForm(*this, {"twitter_message_panel.png", 20, 18, std::nullopt, 0});
    addRightStandardNavigationButtonWithText(localized("Post"));
}

void KRTwitterPublishController_iPhone::viewWillAppear(bool animated) {
    compose_forms::placePhoneForm(*this);
    KRTwitterPublishController::viewWillAppear(animated);
}

void KRTwitterPublishController_iPhone::viewDidDisappear(bool animated) {
    KRTwitterPublishController::viewDidDisappear(animated);
    // Comes last, after the base class has finished its own work, since the delegate may let go of
    // the screen here.
    tellDidDismiss();
}

} // namespace social
