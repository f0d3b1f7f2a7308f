#pragma once

#include "platform/foundation/Value.h"

namespace orvelle {

// Told how a Facebook request of the session ended. Every callback is optional: the
// defaults do nothing. Main thread only.
class KRFacebookDelegate {
public:
    virtual ~KRFacebookDelegate() = default;
    // A post's compose screen asks to be closed (its cancel or publish button).
    virtual void shouldDismissFacebookController() {}
    // The system's share sheet for a post has ended.
    virtual void didDismissFacebookNativeController() {}
    // The signed-in user's profile, as the service delivered it (a dictionary, with
    // "first_name" among its entries, when all went well).
    virtual void aboutMeDidLoad(const foundation::Value& /*profile*/) {}
    // Signing in or loading the profile failed or was cancelled.
    virtual void facebookAboutMeFailed() {}
};

} // namespace orvelle
