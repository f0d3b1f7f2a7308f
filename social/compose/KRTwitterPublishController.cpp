/*
 * Passes the Twitter compose screen's events to a weakly held delegate; when the delegate is gone,
 * an event is dropped.
 */
#include "social/compose/KRTwitterPublishController.h"

#include "platform/ui/TextView.h"
#include "social/compose/KRTwitterPublishControllerDelegate.h"

namespace social {

KRTwitterPublishController::KRTwitterPublishController(std::string className)
    : KRComposeScreen(std::move(className), "Localizable_KRTwitter", "FacebookUserMessagePrompt", {}) {}

KRTwitterPublishController::~KRTwitterPublishController() = default;

void KRTwitterPublishController::publishMessage() {
    // The delegate may release the screen during the call, while the reference passed to it is
    // still in use; this keeps the screen alive until the method returns. The two methods below do
    // the same.
    auto keepAlive = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->krTwitterPublishControllerPublishWithMessage(*this, textView().text());
}

void KRTwitterPublishController::leftNavigationButtonTapped() {
    auto keepAlive = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->willDismissKRTwitterPublishController(*this);
}

void KRTwitterPublishController::tellDidDismiss() {
    auto keepAlive = shared_from_this();
    if (auto delegate = m_delegate.lock())
        delegate->didDismissKRTwitterPublishController(*this);
}

} // namespace social
