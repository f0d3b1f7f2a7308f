#pragma once

#include "social/SocialAlert.h"

#include <memory>
#include <optional>
#include <string>

namespace ui {
class ViewController;
}

namespace social {

class KRTwitterDelegate;

// One status post to Twitter through the user's first Twitter account on the device, signed
// with OAuth 1.0a; the outcome is shown as an alert on the main thread. A poster lives until
// its post ends. Subclasses may name a tag appended to every message. Make it with
// std::make_shared; start it on the main thread.
class KRTwitter : public std::enable_shared_from_this<KRTwitter> {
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

    // Hooks: a tag for every message (none in the base), the compose screen (none).
    virtual std::optional<std::string> tag() const { return std::nullopt; }
    virtual std::shared_ptr<ui::ViewController> publishController() const { return nullptr; }

    void setMessage(std::string message) { m_message = std::move(message); }
    const std::string& message() const { return m_message; }
    void setParentController(std::weak_ptr<ui::ViewController> parent) {
        m_parentController = std::move(parent);
    }
    void setDelegate(std::weak_ptr<KRTwitterDelegate> delegate) { m_delegate = std::move(delegate); }
    void setShouldCreatePopover(bool popover) { m_shouldCreatePopover = popover; }
    void setForceDeviceOrientation(int orientation) { m_forceDeviceOrientation = orientation; }

    // The post: the account error alert when no account is set up, else the update on the
    // next turn of the main loop.
    void chain();
    void updateTwitter();
    // Asks the account store for the device's Twitter accounts and sends the status with
    // the first one; nothing for an empty message or refused access.
    void sendUpdate();
    // The alert for the update's status code (none: no response).
    void parseResponse(std::optional<int> statusCode);
    // The message with " #<tag>" when the class names a tag.
    std::string statusText() const;

private:
    void send();
    void showAlert(SocialAlert alert) const;

    AlertPresenter m_presenter;
    std::weak_ptr<ui::ViewController> m_parentController;
    std::string m_message;
    std::weak_ptr<KRTwitterDelegate> m_delegate;
    int m_forceDeviceOrientation = 0;
    bool m_shouldCreatePopover = false;
};

} // namespace social
