#pragma once

#include "platform/net/HttpTask.h"
#include "platform/ui/Color.h"
#include "social/SocialAlert.h"
#include "social/compose/KRTwitterPublishControllerDelegate.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class NavigationController;
class ViewController;
} // namespace ui

namespace social {

class KRTwitterDelegate;
class KRTwitterPublishController;

// One status post to Twitter through the user's first Twitter account on the device, signed
// with OAuth 1.0a; the outcome is shown as an alert on the main thread. A poster lives until
// its post ends. Subclasses may name a tag appended to every message, and supply a compose
// screen where the user edits the message before it goes. Make it with std::make_shared;
// start it on the main thread.
class KRTwitter : public std::enable_shared_from_this<KRTwitter>, public KRTwitterPublishControllerDelegate {
public:
    // The status update's path on the API's root (the build setting "TwitterAPIURL").
    static constexpr const char* updatePath = "/1/statuses/update.json";
    static constexpr double timeoutSeconds = 30;

    // Alerts go to presenter (the alert view when none is given).
    explicit KRTwitter(AlertPresenter presenter = {});
    virtual ~KRTwitter();

    // Posting to Twitter is offered; it is enabled when the device holds a Twitter account.
    static bool twitterIsAvailable() { return true; }
    static bool twitterIsEnabled();

    // Hooks: a tag for every message (none in the base), a new compose screen (none), the
    // tint of the tablet form sheet's bar (none).
    virtual std::optional<std::string> tag() const { return std::nullopt; }
    virtual std::shared_ptr<KRTwitterPublishController> publishController() const { return nullptr; }
    virtual std::optional<ui::Color> tintColor() const { return std::nullopt; }
    // A compose screen in a navigation controller for the tablet's form sheet, its bar tinted
    // with tintColor.
    std::shared_ptr<ui::NavigationController>
    navigationControllerWithRootController(std::shared_ptr<KRTwitterPublishController> screen) const;

    void setMessage(std::string message) { m_message = std::move(message); }
    const std::string& message() const { return m_message; }
    void setParentController(std::weak_ptr<ui::ViewController> parent) {
        m_parentController = std::move(parent);
    }
    void setDelegate(std::weak_ptr<KRTwitterDelegate> delegate) { m_delegate = std::move(delegate); }
    void setShouldCreatePopover(bool popover) { m_shouldCreatePopover = popover; }
    void setForceDeviceOrientation(int orientation) { m_forceDeviceOrientation = orientation; }

    // The post: the account error alert when no account is set up, else the update on the
    // next turn of the main loop, or, with a compose screen, the screen showing the message
    // from the parent (the poster living until the screen is dismissed).
    void chain();
    void updateTwitter();
    // Asks the account store for the device's Twitter accounts and sends the status with
    // the first one; nothing for an empty message or refused access.
    void sendUpdate();
    // The alert for the update's status code (none: no response).
    void parseResponse(std::optional<int> statusCode);
    // The message with " #<tag>" when the class names a tag.
    std::string statusText() const;

    // The compose screen: publishing sends the edited text and asks the delegate to dismiss
    // the screen, Cancel asks it too, and the screen gone ends the post.
    void krTwitterPublishControllerPublishWithMessage(KRTwitterPublishController& screen,
                                                      const std::string& message) override;
    void willDismissKRTwitterPublishController(KRTwitterPublishController& screen) override;
    void didDismissKRTwitterPublishController(KRTwitterPublishController& screen) override;

private:
    void send();
    void showAlert(SocialAlert alert) const;
    void tellDelegateShouldDismiss() const;

    AlertPresenter m_presenter;
    std::weak_ptr<ui::ViewController> m_parentController;
    std::string m_message;
    std::weak_ptr<KRTwitterDelegate> m_delegate;
    int m_forceDeviceOrientation = 0;
    bool m_shouldCreatePopover = false;
    // Keeps the poster while its compose screen shows.
    std::shared_ptr<KRTwitter> m_whileComposing;
    // The status update under way.
    net::HttpTask m_update;
};

} // namespace social
