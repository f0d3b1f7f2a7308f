/*
 * Gives the Twitter compose screen its tablet layout and thumbnail.
 */
#include "social/compose/KRTwitterPublishController_iPad.h"

#include "platform/ui/ImageView.h"
#include "social/compose/ComposeForms.h"

namespace social {

KRTwitterPublishController_iPad::KRTwitterPublishController_iPad()
    : KRTwitterPublishController("KRTwitterPublishController_iPad") {}

KRTwitterPublishController_iPad::~KRTwitterPublishController_iPad() = default;

void KRTwitterPublishController_iPad::loadView() {
    KRTwitterPublishController::loadView();
    // Runs after the base loadView, whose description colour and line rules the form keeps.
    m_thumbnailImageView = compose_forms::layOutTabletForm(*this, "twitter_thumb.png");
}

void KRTwitterPublishController_iPad::layoutPortrait() {
    // The text may have changed since loading, so its height is measured again.
    compose_forms::fitDescription(*this);
    KRTwitterPublishController::layoutPortrait();
}

} // namespace social
