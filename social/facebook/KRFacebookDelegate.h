#pragma once

#include "platform/foundation/Error.h"
#include "platform/foundation/Value.h"

#include <string>

namespace social {

// Told how a Facebook request of KRFacebook ended. Every callback is optional: the defaults
// do nothing. Main thread only.
class KRFacebookDelegate {
public:
    virtual ~KRFacebookDelegate() = default;
    // A post's compose screen asks to be closed; the platform share sheet has ended.
    virtual void shouldDismissFacebookController() {}
    virtual void didDismissFacebookNativeController() {}
    // Signed in by loginWithDelegate.
    virtual void facebookDidLogin() {}
    // The signed-in user's profile as the Graph API delivered it, or its failure.
    virtual void aboutMeDidLoad(const foundation::Value& /*profile*/) {}
    virtual void facebookAboutMeFailed() {}
    // The user's likes and posts as the Graph API delivered them, or why the posts failed.
    virtual void likesDidLoad(const foundation::Value& /*likes*/) {}
    virtual void userPostsDidLoad(const foundation::Value& /*posts*/) {}
    virtual void userPostsRequestFailedWithError(const foundation::Error& /*error*/) {}
    // The timeline script's outcome.
    virtual void postToTimelineFailedWithError(const foundation::Error& /*error*/) {}
    virtual void postToTimelineSucceded() {}
    // Whether the session holds the permission (checkIfHasPermission).
    virtual void userPremission(const std::string& /*permission*/, bool /*isGranted*/) {}
};

} // namespace social
