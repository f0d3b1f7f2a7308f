/*
 * Gives the Facebook compose screen its phone layout, in two steps: fixed parts on loading, the
 * rest before appearing.
 */
#include "social/compose/KRFBPublishController_iPhone.h"

#include "social/compose/ComposeForms.h"

namespace social {

KRFBPublishController_iPhone::KRFBPublishController_iPhone()
    : KRFBPublishController("KRFBPublishController_iPhone") {}

KRFBPublishController_iPhone::~KRFBPublishController_iPhone() = default;

void KRFBPublishController_iPhone::loadView() {
    KRFBPublishController::loadView();
    compose_forms::layOutPhoneForm(*this, {"support_comment_panel.png", 20, 18, "options_button.png", 12});
    addRightStandardNavigationButtonWithText(localized("Post"));
}

void KRFBPublishController_iPhone::viewWillAppear(bool animated) {
    // Done at every appearance, so the title, panel and text view follow the width the view has by
    // then.
    compose_forms::placePhoneForm(*this);
    KRFBPublishController::viewWillAppear(animated);
}

} // namespace social
