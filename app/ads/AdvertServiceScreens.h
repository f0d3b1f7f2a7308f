#pragma once

#include "social/ads/KRAdsScreenSource.h"

namespace advert {
class KRAdvertService;
}

namespace orvelle {

// The more-apps page's screens as the advert service stores them: its current set of
// promotional screens and their picture folder.
class AdvertServiceScreens : public social::KRAdsScreenSource {
public:
    // service must outlive this source (the process-wide service does).
    explicit AdvertServiceScreens(const advert::KRAdvertService& service) : m_service(service) {}

    std::vector<social::KRAdsScreen> screens() const override;
    std::filesystem::path screensPath() const override;

private:
    const advert::KRAdvertService& m_service;
};

} // namespace orvelle
