/*
 * Translates the advert service's stored screens into the plain records of the more-apps page,
 * reading the service afresh on each call.
 */
#include "app/ads/AdvertServiceScreens.h"

#include "advert/records/KRASScreen.h"
#include "advert/service/KRAdvertService.h"

namespace orvelle {

std::vector<social::KRAdsScreen> AdvertServiceScreens::screens() const {
    std::vector<social::KRAdsScreen> result;
    // A service without a set of screens gives an empty list, and null entries are skipped.
    for (const auto& screen :
         m_service.screens().value_or(std::vector<std::shared_ptr<advert::KRASScreen>>{})) {
        if (!screen)
            continue;
        // A missing title or text becomes an empty string.
        result.push_back({screen->title().value_or(""), screen->text().value_or(""), screen->url(),
                          screen->portrait(), screen->landscape()});
    }
    return result;
}

std::filesystem::path AdvertServiceScreens::screensPath() const {
    return m_service.screensPath();
}

} // namespace orvelle
