#pragma once

#include "app/seams/KRFacebookDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}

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
    // Posts message to the user's feed with a link to the program's store page; name and
    // description go with it when not empty. Signs in first when needed. With showPostDialog
    // a compose or share screen may be presented from parentController (in a popover when
    // shouldCreatePopover allows); without it the post is sent as given. The outcome is shown
    // to the user as an alert; the delegate hears only of compose screens closing.
    virtual void streamPublishWithMessage(const std::string& message, const std::string& name,
                                          const std::string& description,
                                          std::weak_ptr<ui::ViewController> parentController,
                                          std::weak_ptr<KRFacebookDelegate> delegate,
                                          bool shouldCreatePopover, bool showPostDialog) = 0;
    // The main screen's two timeline stories: going to bed at the time text (with the lull
    // sound's name, when one plays) and waking up after totalSleepTime seconds (with the
    // alarm sound's name, when one rang). Whether they are posted is the session's choice.
    virtual void postToTimelineWentToBed(const std::string& time,
                                         const std::optional<std::string>& melody) = 0;
    virtual void postToTimelineWakeUp(const std::string& time, double totalSleepTime,
                                      const std::optional<std::string>& melody) = 0;
};

} // namespace orvelle
