/*
 * Starts a Facebook login for a screen by passing it on as the login's delegate; signing up does
 * nothing.
 */
#include "social/facebook/KRFacebook.h"

#include "platform/ui/ViewController.h"
#include "social/facebook/KRFacebookDelegate.h"

namespace social {

void KRFacebook::signInWithParentController(const std::weak_ptr<ui::ViewController>& parentController) {
    std::weak_ptr<KRFacebookDelegate> delegate;
    // An expired parent, or one that is no KRFacebookDelegate, leaves delegate empty, and the
    // login starts all the same.
    if (auto parent = parentController.lock())
        delegate = std::dynamic_pointer_cast<KRFacebookDelegate>(parent);
    loginWithDelegate(delegate);
}

void KRFacebook::signUpWithParentController(const std::weak_ptr<ui::ViewController>&) {}

} // namespace social
