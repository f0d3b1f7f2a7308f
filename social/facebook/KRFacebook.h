#pragma once

#include "platform/foundation/Result.h"
#include "platform/foundation/Value.h"
#include "social/SocialAlert.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace accounts {
class FacebookSession;
}

namespace foundation {
class Error;
class OperationQueue;
} // namespace foundation

namespace ui {
class Image;
class NavigationController;
class ViewController;
} // namespace ui

namespace social {

class KRFBPublishController;
class KRFacebookDelegate;

// The facade over the Facebook client: which session is active, whether the user is
// authorised, signing in through the device's Facebook account or the login dialog, asking
// again for the publishing rights, the token cache, the site's cookies, the posts (the feed,
// the profile, the timeline script), and the uploads and loads (a video, a photo, the user's
// likes, posts and picture). Subclasses name the permissions asked for. The facade keeps no
// state of its own: the client's active session and its cache are all.
// Main thread only; make it with std::make_shared.
class KRFacebook : public std::enable_shared_from_this<KRFacebook> {
public:
    using Completion = std::function<void()>;

    // Alerts go to presenter (the alert view when none is given).
    explicit KRFacebook(AlertPresenter presenter = {});
    virtual ~KRFacebook();
    KRFacebook(const KRFacebook&) = delete;
    KRFacebook& operator=(const KRFacebook&) = delete;

    // Hooks.
    virtual std::vector<std::string> appPermissions() const { return {}; }
    virtual std::string defaultCredentialsKey() const { return "Default"; }
    // A new compose screen for a feed post asked with a dialog; none here (posts go out as
    // given).
    virtual std::shared_ptr<KRFBPublishController> publishController() const { return nullptr; }
    // A compose screen in a navigation controller for the tablet's form sheet.
    std::shared_ptr<ui::NavigationController>
    navigationControllerWithRootController(std::shared_ptr<KRFBPublishController> screen) const;

    // appPermissions without and with "publish" in their names, in their order.
    std::vector<std::string> readPermissons() const;
    std::vector<std::string> publishPermissons() const;
    std::string userDefaultsCredentialsKey() const { return defaultCredentialsKey(); }
    // The token cache's key: the fixed prefix and the credentials key; none without one.
    std::optional<std::string> tokenCacheKey() const;
    static constexpr const char* tokenCacheKeyPrefix = "FacebookToken";

    // The active session, replaced first when its login failed or it holds a token without
    // permissions. Never null.
    std::shared_ptr<accounts::FacebookSession> session();
    bool isAuthorized() { return isAuthorizedWithPermission(std::nullopt); }
    bool isAuthorizedWithPermission(const std::optional<std::string>& permission);
    void reloadSession() { reloadSessionForWrite(true); }
    // A new active session asking for every permission (write) or the read ones only.
    std::shared_ptr<accounts::FacebookSession> reloadSessionForWrite(bool write);

    // Makes sure of an open session, then runs completion: at once when open; else, when a
    // login interface is allowed or a cached token waits, after asking the device's account
    // store and signing in; otherwise never.
    void authorizeWithAllowLoginUI(bool allowLoginUI, Completion completion);
    void authorizeDirectWithSystemAccount(bool systemAccount, Completion completion) {
        authorizeDirect(systemAccount, true, std::move(completion));
    }
    void reauthorizeForWrite(Completion completion);
    void loginDidFail();
    // Forgets the cookies the program keeps for the Facebook site.
    void removeFacebookCookies();

    // Not used by the program's screens.
    void logout();
    void unlink();
    void link() { reloadSession(); }
    void logoutWithDelegate(const std::weak_ptr<KRFacebookDelegate>&) { logout(); }
    void loginWithDelegate(std::weak_ptr<KRFacebookDelegate> delegate);
    // loginWithDelegate with the screen as the delegate (told only when it is a
    // KRFacebookDelegate); signing up is not offered and does nothing.
    void signInWithParentController(const std::weak_ptr<ui::ViewController>& parentController);
    void signUpWithParentController(const std::weak_ptr<ui::ViewController>& parentController);
    void checkIfHasPermission(const std::string& permission,
                              const std::weak_ptr<KRFacebookDelegate>& delegate);

    // Posts message to the user's feed with a link to the store page ("name" and
    // "description" when not empty); the outcome shows as an alert. With a dialog asked
    // for, a parent and a compose screen, the screen shows the message, name and description
    // first: its cancel button tells the parent shouldDismissFacebookController, its publish
    // button does too and then posts the text as edited.
    void streamPublishWithMessage(const std::string& message, const std::string& name,
                                  const std::string& description,
                                  std::weak_ptr<ui::ViewController> parentController,
                                  std::weak_ptr<KRFacebookDelegate> delegate, bool shouldCreatePopover,
                                  bool showPostDialog);
    // The feed post's parameters, without the message.
    foundation::Dictionary feedParameters(const std::string& name, const std::string& description) const;
    virtual void postDidFinish();
    virtual void postDidFail();
    // Signs in when needed (with the login interface) and loads the profile ("me").
    void loadAboutMeWithDelegate(std::weak_ptr<KRFacebookDelegate> delegate);
    // Signs in without a login interface, then sends the fields with the token to the
    // timeline script at url on a background thread; the outcome goes to the delegate.
    void postToTimelineWithRequestURLString(const std::string& url, const foundation::Dictionary& fields,
                                            std::weak_ptr<KRFacebookDelegate> delegate);

    // Uploads and loads; each signs in first (with the login interface) and does nothing when
    // the login does not complete. The uploads' outcome shows as postDidFinish/postDidFail.
    // Posts the video file to "videos" with its title and description (each only when not
    // empty); a file that cannot be read goes without its bytes. The parent is not consulted.
    void uploadVideoFile(const std::filesystem::path& file, const std::string& title,
                         const std::string& description, std::weak_ptr<ui::ViewController> parentController);
    // Posts the picture (as PNG) to "photos" with its caption, each only when given.
    void photosUploadWithCaption(const std::string& caption, std::shared_ptr<const ui::Image> image);
    // "me/likes" to likesDidLoad (errors only logged); "me/posts" to userPostsDidLoad or
    // userPostsRequestFailedWithError; the large "me/picture" only logged, the delegate told
    // nothing.
    void loadLikesWithDelegate(std::weak_ptr<KRFacebookDelegate> delegate);
    void loadUserPostsWithDelegate(std::weak_ptr<KRFacebookDelegate> delegate);
    void loadUserPictureWithDelegate(const std::weak_ptr<KRFacebookDelegate>& delegate);

protected:
    void showAlert(SocialAlert alert) const;

private:
    // Signs in with the login interface, then runs work with this facade and its session.
    void
    withAuthorizedSession(std::function<void(KRFacebook& facebook, accounts::FacebookSession& session)> work);
    // Shows postDidFinish or postDidFail for a post's Graph reply.
    static void reportPostOutcome(const std::weak_ptr<KRFacebook>& poster,
                                  const foundation::Result<foundation::Value>& reply);
    // The feed post with params and the message (when not empty); its outcome as an alert.
    void sendFeedPost(foundation::Dictionary params, const std::string& message);
    void authorizeDirect(bool systemAccount, bool allowLoginUI, Completion completion);
    // After a failed login: the alert, the cached token cleared and a fresh session.
    void startOver(accounts::FacebookSession& failed, const foundation::Error& error);

    AlertPresenter m_presenter;
    // Where the timeline requests wait for their replies.
    std::unique_ptr<foundation::OperationQueue> m_timelineQueue;
};

} // namespace social
