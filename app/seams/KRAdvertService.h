#pragma once

#include "platform/foundation/Value.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace orvelle {

// The messaging service as the application delegate uses it: the callbacks for loaded
// alerts and popups, the checks of a counted run, push tokens and payloads, the launch
// options and launch banners. Callbacks and completions run on the main thread.
class KRAdvertService {
public:
    // An alert, popup or banner the service loaded.
    class Content {
    public:
        virtual ~Content() = default;
        virtual bool isPresented() const = 0;
        virtual bool canPresent() const = 0;
    };
    using LoadedBlock = std::function<void(std::shared_ptr<Content>)>;
    using BannerHandler = std::function<void(std::shared_ptr<Content>)>;

    virtual ~KRAdvertService() = default;

    virtual void setOnLoadedAlertBlock(LoadedBlock block) = 0;
    virtual void setOnLoadedPopupBlock(LoadedBlock block) = 0;
    virtual void showAlert(std::shared_ptr<Content> alert) = 0;
    virtual void showPopup(std::shared_ptr<Content> popup) = 0;

    virtual void parseLaunchOptions(const foundation::Dictionary& options) = 0;
    virtual void updatePushToken(const std::vector<std::uint8_t>& token) = 0;
    virtual void processNotificationInfo(const foundation::Value& userInfo) = 0;

    virtual void checkOffers() = 0;
    virtual void checkPopups() = 0;
    virtual void checkScreens() = 0;

    // Asks for the banner of that id; handler gets it, or nullptr when there is none.
    virtual void bannerWithId(const std::string& bannerId, BannerHandler handler) = 0;
    // Shows a banner as a popup view (made from it, then shown).
    virtual void showPopupView(std::shared_ptr<Content> banner) = 0;

    // While a night runs the service's alert and popup views wait in a queue; stopping
    // shows what waits.
    virtual void beginIgnoringPresentEvents() = 0;
    virtual void stopIgnoringPresentEvents() = 0;
    // The popup loaded last, or nullptr.
    virtual std::shared_ptr<Content> lastPopup() const = 0;
};

} // namespace orvelle
