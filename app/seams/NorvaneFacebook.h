#pragma once

#include "app/seams/KRFacebookDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace orvelle {

// The Facebook session as the application delegate uses it. Main thread only.
class NorvaneFacebook {
public:
    virtual ~NorvaneFacebook() = default;
    virtual bool isAuthorized() const = 0;
    // Whether the URL was the session's own (its login return).
    virtual bool handleOpenURL(const std::string& url) = 0;
    virtual void handleDidBecomeActive() = 0;
    virtual void close() = 0;
    // Forgets the web login's remembered user, so that the next sign-in asks afresh.
    virtual void removeFacebookCookies() = 0;
    // Signs in when needed (with the login interface) and loads the user's profile; the
    // outcome goes to the delegate, when it is still alive.
    virtual void loadAboutMeWithDelegate(std::weak_ptr<KRFacebookDelegate> delegate) = 0;
    // The main screen's two timeline stories: going to bed at the time text (with the lull
    // sound's name, when one plays) and waking up after totalSleepTime seconds (with the
    // alarm sound's name, when one rang). Whether they are posted is the session's choice.
    virtual void postToTimelineWentToBed(const std::string& time,
                                         const std::optional<std::string>& melody) = 0;
    virtual void postToTimelineWakeUp(const std::string& time, double totalSleepTime,
                                      const std::optional<std::string>& melody) = 0;
};

} // namespace orvelle
