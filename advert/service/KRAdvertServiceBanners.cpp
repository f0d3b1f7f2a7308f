// Banners: a popup-shaped record fetched by id and kept per language.
#include "advert/service/KRAdvertService.h"
#include "advert/service/KRAdvertServiceUtils.h"
#include "advert/service/ReplyFields.h"
#include "platform/foundation/Bundle.h"

#include <fmt/format.h>

namespace advert {

// Id "12" with language "en" gives "banner_12_en.kras". The same name is looked up in both folders
// and used for saving, so a change here orphans the banners already kept.
std::string KRAdvertService::bannerFilename(const std::string& bannerId, const std::string& language) {
    return fmt::format("banner_{}_{}.kras", bannerId, language);
}

void KRAdvertService::bannerWithId(const std::string& bannerId, BannerHandler handler) {
    bannerWithId(bannerId, KRAdvertServiceUtils::getLanguage(), std::move(handler));
}

void KRAdvertService::bannerWithId(const std::string& bannerId, const std::string& language,
                                   BannerHandler handler) {
    // Only plain names become file names; another banner is fetched every time.
    std::optional<std::string> filename;
    if (ReplyFields::isPlainName(bannerId) && ReplyFields::isPlainName(language))
        filename = bannerFilename(bannerId, language);
    if (filename) {
        // The data directory comes first, so a fetched banner hides a shipped one of the same
        // name. A missing or damaged file gives null and the search goes on, in the end to the
        // service.
        for (const auto& folder : {dataDirectory(), foundation::Bundle::main().resourcePath()}) {
            if (auto cached = readBannerFile(folder / *filename)) {
                if (handler)
                    handler(std::move(cached));
                // On this path the handler has run before the method returns, and no request is
                // made, so a kept banner is not refreshed.
                return;
            }
        }
    }
    if (baseUrl().empty()) {
        if (handler)
            handler(nullptr);
        return;
    }
    std::string address =
        fmt::format("{}/get_item/?id_ad={}&lang={}&ad_type=5", baseUrl(),
                    AdvertRequest::escapeQueryValue(bannerId), AdvertRequest::escapeQueryValue(language));
    // The reply can arrive after the caller's strings are gone, so the id, the file name and the
    // handler are held by the callback itself.
    performRequestWithURL(
        address, [bannerId, filename, handler = std::move(handler)](std::optional<foundation::Value> reply) {
            std::shared_ptr<KRASPopup> banner;
            auto record = firstRecord(reply);
            // A record without "text" is no banner: nothing is saved and the handler gets null, as
            // it does when the reply has no record.
            if (auto text = record ? ReplyFields::text(*record, "text") : std::nullopt) {
                banner = std::make_shared<KRASPopup>();
                banner->setPopupId(bannerId);
                banner->setTitle(ReplyFields::text(*record, "title"));
                banner->setText(std::move(text));
                banner->setIsPresented(false);
                // Saved before the pointer is moved into the handler. A failed save is logged and
                // the handler still gets the banner.
                if (filename)
                    saveBannerFile(*banner, dataDirectory() / *filename);
            }
            if (handler)
                handler(std::move(banner));
        });
}

} // namespace advert
