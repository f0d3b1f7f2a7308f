#pragma once

#include "app/seams/KRAdvertService.h"

#include <memory>

namespace advert {
class KRAdvertService;
class KRASAlert;
class KRASPopup;
} // namespace advert

namespace orvelle {

// The application's advert service backed by the real client (advert::KRAdvertService):
// alerts, popups, offers, push tokens and messages, banners, the checks of a counted run and
// holding views back. A banner's handler is called on the main thread. Main thread.
class AdvertServiceAdapter : public KRAdvertService {
public:
    explicit AdvertServiceAdapter(advert::KRAdvertService& service);

    void setOnLoadedAlertBlock(LoadedBlock block) override;
    void setOnLoadedPopupBlock(LoadedBlock block) override;
    void showAlert(std::shared_ptr<Content> alert) override;
    void showPopup(std::shared_ptr<Content> popup) override;

    void parseLaunchOptions(const foundation::Dictionary& options) override;
    void updatePushToken(const std::vector<std::uint8_t>& token) override;
    void processNotificationInfo(const foundation::Value& userInfo) override;
    void checkOffers() override;
    void checkPopups() override;
    void checkScreens() override;
    void bannerWithId(const std::string& bannerId, BannerHandler handler) override;
    void showPopupView(std::shared_ptr<Content> banner) override;

    void beginIgnoringPresentEvents() override;
    void stopIgnoringPresentEvents() override;
    std::shared_ptr<Content> lastPopup() const override;

    // The record behind a content the service gave, or nullptr.
    static std::shared_ptr<advert::KRASAlert> alertOf(const std::shared_ptr<Content>& content);
    static std::shared_ptr<advert::KRASPopup> popupOf(const std::shared_ptr<Content>& content);
    // A content for a record, or nullptr.
    static std::shared_ptr<Content> contentOf(std::shared_ptr<advert::KRASAlert> alert);
    static std::shared_ptr<Content> contentOf(std::shared_ptr<advert::KRASPopup> popup);

private:
    advert::KRAdvertService& m_service;
};

} // namespace orvelle
