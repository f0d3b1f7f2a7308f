// The posts of KRFacebook: the feed, the profile and the timeline script.
#include "social/facebook/KRFacebook.h"

#include "core/config/BuildSettings.h"
#include "platform/accounts/FacebookSession.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/TextView.h"
#include "social/compose/ComposePresentation.h"
#include "social/compose/KRFBPublishController.h"
#include "social/facebook/FacebookTimelineRequest.h"
#include "social/facebook/KRFacebookDelegate.h"

namespace social {

using foundation::Dictionary;
using orvelle::BuildSettings;

namespace {

constexpr const char* stringsTable = "Localizable_KRFacebook";

} // namespace

Dictionary KRFacebook::feedParameters(const std::string& name, const std::string& description) const {
    const BuildSettings& settings = BuildSettings::shared();
    Dictionary params;
    // An empty name or description leaves its key out instead of sending an empty value.
    if (!name.empty())
        params.set("name", name);
    if (!description.empty())
        params.set("description", description);
    params.set("type", "link");
    // A store id of "123" ends the link in "/app/id123". The slash is added here, so the store
    // address setting should not end in one.
    params.set("link", settings.stringForKey(BuildSettings::storeWebUrlKey) + "/app/id" +
                           settings.stringForKey(BuildSettings::storeIdKey));
    return params;
}

namespace {

// Tells the parent, when it answers it, that the compose screen should go.
void tellParentToDismiss(const std::weak_ptr<ui::ViewController>& parentController) {
    // A parent that is gone gives a null pointer, and dynamic_cast of null is null again, so a
    // missing parent and one that is not a KRFacebookDelegate both end in no call.
    auto parent = parentController.lock();
    if (auto* delegate = dynamic_cast<KRFacebookDelegate*>(parent.get()))
        delegate->shouldDismissFacebookController();
}

} // namespace

std::shared_ptr<ui::NavigationController>
KRFacebook::navigationControllerWithRootController(std::shared_ptr<KRFBPublishController> screen) const {
    return ComposePresentation::formSheet(std::move(screen), std::nullopt);
}

void KRFacebook::streamPublishWithMessage(const std::string& message, const std::string& name,
                                          const std::string& description,
                                          std::weak_ptr<ui::ViewController> parentController,
                                          std::weak_ptr<KRFacebookDelegate> /*delegate*/,
                                          bool shouldCreatePopover, bool showPostDialog) {
    // The program has no share sheet of the platform's: a post asked with a dialog goes the
    // way of one without, through the compose screen when there is one.
    Dictionary params = feedParameters(name, description);
    std::weak_ptr<KRFacebook> weak = weak_from_this();
    // The parameters are built before the login and travel with it. The message stays apart from
    // them, because the compose screen may change it before sendFeedPost adds it.
    authorizeWithAllowLoginUI(true, [weak, params, message, name, description, parentController,
                                     showPostDialog, shouldCreatePopover]() mutable {
        auto facebook = weak.lock();
        if (!facebook)
            return;
        auto parent = parentController.lock();
        // The screen needs a requested dialog, a living parent to present on and a subclass that
        // supplies one. If any is missing, screen is null and the post goes out directly. The
        // locked parent stays held, so present can use it below.
        std::shared_ptr<KRFBPublishController> screen =
            showPostDialog && parent ? facebook->publishController() : nullptr;
        if (screen) {
            // Only the text view is read back when publishing; the labels just show the name and
            // description, and params keeps the values given at the call.
            screen->textView().setText(message);
            screen->nameLabel().setText(name);
            screen->descriptionLabel().setText(description);
            screen->setLeftButtonBlock([parentController] { tellParentToDismiss(parentController); });
            // The screen stores the block set next, so a strong pointer in it would make the
            // screen own itself and never be freed.
            std::weak_ptr<KRFBPublishController> edited = screen;
            screen->setRightButtonBlock([weak, edited, params, parentController] {
                // The parent is told first, whatever happens to the post. The post then goes out
                // only if the facade and the screen are both still alive, since the text is read
                // from the screen at this moment.
                tellParentToDismiss(parentController);
                auto poster = weak.lock();
                auto shown = edited.lock();
                if (poster && shown)
                    poster->sendFeedPost(params, shown->textView().text());
            });
            // The wrapping callback receives the screen as its base type, and the unchecked cast
            // relies on it being the screen passed here. If the facade has gone, the same form
            // sheet is built without it.
            ComposePresentation::present(
                screen, *parent, shouldCreatePopover, [weak](std::shared_ptr<KRComposeScreen> wrapped) {
                    auto poster = weak.lock();
                    auto form = std::static_pointer_cast<KRFBPublishController>(std::move(wrapped));
                    return poster ? poster->navigationControllerWithRootController(form)
                                  : ComposePresentation::formSheet(form, std::nullopt);
                });
            // Posting now waits for the publish button; going on would send the unedited message
            // as well.
            return;
        }
        facebook->sendFeedPost(params, message);
    });
}

// The parameters come by value, so adding the message leaves the copy held by the compose screen's
// button block unchanged.
void KRFacebook::sendFeedPost(foundation::Dictionary params, const std::string& message) {
    if (!message.empty())
        params.set("message", message);
    std::weak_ptr<KRFacebook> weak = weak_from_this();
    // The session is looked up at sending time, because the compose screen may have stayed open
    // long enough for another one to become active.
    session()->graphPost("feed", params, [weak](foundation::Result<foundation::Value> reply) {
        reportPostOutcome(weak, reply);
    });
}

void KRFacebook::postDidFinish() {
    showAlert({stringsTable, "", "PostedSuccessfully", "OkButtonTitle"});
}

// Reached for any error reply to a post, not only network trouble; reportPostOutcome has put the
// actual reason in the log.
void KRFacebook::postDidFail() {
    showAlert({stringsTable, "InternetError", "", "OkButtonTitle"});
}

void KRFacebook::loadAboutMeWithDelegate(std::weak_ptr<KRFacebookDelegate> delegate) {
    withAuthorizedSession([delegate](KRFacebook&, accounts::FacebookSession& session) {
        session.graphGet("me", [delegate](foundation::Result<foundation::Value> reply) {
            // Without a listener the reply is dropped before the error check, so a failure is then
            // not logged either.
            auto listener = delegate.lock();
            if (!listener)
                return;
            if (!reply) {
                foundation::logf("{}", reply.error().message());
                listener->facebookAboutMeFailed();
            } else {
                listener->aboutMeDidLoad(*reply);
            }
        });
    });
}

void KRFacebook::postToTimelineWithRequestURLString(const std::string& url, const Dictionary& fields,
                                                    std::weak_ptr<KRFacebookDelegate> delegate) {
    std::weak_ptr<KRFacebook> weak = weak_from_this();
    // No login interface is allowed, so without an open session or a cached token nothing is sent
    // and the delegate hears nothing. Writing fields = fields makes a non-const copy: a plain
    // capture of the const reference would stay const, and the set calls below would not compile.
    authorizeWithAllowLoginUI(false, [weak, url, fields = fields, delegate]() mutable {
        auto facebook = weak.lock();
        if (!facebook)
            return;
        const std::string& token = facebook->session()->accessToken();
        if (!token.empty())
            fields.set("access_token", token);
        // The address travels inside the fields because send takes nothing else. An empty one adds
        // no entry.
        if (!url.empty())
            fields.set(FacebookTimelineRequest::requestUrlKey, url);
        // Made on the first request and kept for later ones. No lock guards it, which holds
        // because the facade is used on the main thread only.
        if (!facebook->m_timelineQueue)
            facebook->m_timelineQueue = std::make_unique<foundation::OperationQueue>("facebook-timeline");
        // The job owns a copy of the fields and a weak delegate and never touches the facade,
        // which must not be used off the main thread.
        facebook->m_timelineQueue->add([fields, delegate] {
            auto result = FacebookTimelineRequest::send(fields);
            // A silent outcome ends here, with neither a log entry nor a call to the delegate.
            if (result.outcome == FacebookTimelineRequest::Outcome::Silent)
                return;
            // Delegate callbacks are main thread only, so the result is copied over and the
            // delegate locked there.
            foundation::RunLoop::main().post([result, delegate] {
                auto listener = delegate.lock();
                if (result.outcome == FacebookTimelineRequest::Outcome::Succeeded) {
                    if (listener)
                        listener->postToTimelineSucceded();
                    return;
                }
                // The error is read without a check, so any outcome other than Silent and
                // Succeeded must carry one.
                foundation::logf("facebook - postToTimelineFailed - {}", result.error->message());
                if (listener)
                    listener->postToTimelineFailedWithError(*result.error);
            });
        });
    });
}

} // namespace social
