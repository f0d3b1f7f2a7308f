/*
 * Gives the Facebook compose screen its tablet layout and thumbnail.
 */
#include "social/compose/KRFBPublishController_iPad.h"

#include "platform/ui/ImageView.h"
#include "social/compose/ComposeForms.h"

namespace social {

KRFBPublishController_iPad::KRFBPublishController_iPad()
    : KRFBPublishController("KRFBPublishController_iPad") {}

KRFBPublishController_iPad::~KRFBPublishController_iPad() = default;

void KRFBPublishController_iPad::loadView() {
    KRFBPublishController::loadView();
    // Needs the view and styles that the base loadView has just set up.
    m_thumbnailImageView = compose_forms::layOutTabletForm(*this, "fb_thumb.png");
}

void KRFBPublishController_iPad::layoutPortrait() {
    // Fits the height to the current text and width before the base class lays out.
    compose_forms::fitDescription(*this);
    KRFBPublishController::layoutPortrait();
}

} // namespace social
