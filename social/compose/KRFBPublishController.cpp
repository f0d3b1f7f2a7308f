/*
 * Turns the Facebook compose screen's buttons into calls of the blocks its owner has set.
 */
#include "social/compose/KRFBPublishController.h"

namespace social {

KRFBPublishController::KRFBPublishController(std::string className)
    : KRComposeScreen(std::move(className), "Localizable_KRFacebook", "MessagePrompt",
                      "Localizable_KRFacebook") {}

KRFBPublishController::~KRFBPublishController() = default;

void KRFBPublishController::run(const Block& block) {
    if (!block)
        return;
    // Holds the screen until the block returns; the copy below keeps the running function intact
    // if the block sets a new one.
    auto keepAlive = shared_from_this();
    Block copy = block;
    copy();
}

void KRFBPublishController::publish() {
    run(m_rightButtonBlock);
}

void KRFBPublishController::leftNavigationButtonTapped() {
    run(m_leftButtonBlock);
}

} // namespace social
