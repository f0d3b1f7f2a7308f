/*
 * Default lookups that scan whatever the virtual lists return, so a subclass overriding only the
 * lists still gets working searches; the first match wins.
 */
#include "core/sound/SoundPackCatalog.h"

namespace orvelle {

std::optional<SoundPack> SoundPackCatalog::inappItemWithProductId(std::string_view productId) const {
    for (SoundPack& pack : inappItems()) {
        // The list is this call's own copy, so the match can be moved out.
        if (pack.productId == productId)
            return std::move(pack);
    }
    return std::nullopt;
}

std::optional<BonusPackage> SoundPackCatalog::bonusItemWithId(std::string_view bonusItemID) const {
    for (BonusPackage& package : bonusItems()) {
        if (package.bonusItemID == bonusItemID)
            return std::move(package);
    }
    return std::nullopt;
}

SoundPackCatalog& SoundPackCatalog::empty() {
    static SoundPackCatalog catalog;
    return catalog;
}

} // namespace orvelle
