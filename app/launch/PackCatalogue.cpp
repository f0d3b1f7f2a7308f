/*
 * Presents the pack catalogue through the narrower interface that the launch and the sound list
 * use. It keeps a reference and no copies, so each call asks the catalogue afresh and the
 * catalogue must outlive this object. Sound and bonus packs come from its sound catalogue, while
 * the regular and binaural lists come as catalogue items and are matched to sound packs by product
 * id.
 */
#include "app/launch/PackCatalogue.h"

#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/BonusItem.h"
#include "packs/items/InappItem.h"

#include <algorithm>

namespace orvelle {

PackCatalogue::PackCatalogue() : PackCatalogue(packs::NWPurchasesManager::manager()) {}

std::vector<NWPurchasesManager::ModeItem> PackCatalogue::modeInappItems() const {
    std::vector<ModeItem> items;
    for (const auto& item : m_catalogue.modeInappItems())
        items.push_back({item->state(), item->additionalInfoDictionary()});
    return items;
}

void PackCatalogue::updateProductsInfo() {
    m_catalogue.updateProductsInfo();
}

foundation::Dictionary PackCatalogue::allBanners() const {
    return m_catalogue.allBanners();
}

std::vector<SoundPack> PackCatalogue::inappItems() const {
    return m_catalogue.soundCatalog().inappItems();
}

std::vector<BonusPackage> PackCatalogue::bonusItems() const {
    return m_catalogue.soundCatalog().bonusItems();
}

// The result follows the order of the items, not that of the packs, and an item without a matching
// pack is dropped. Items b, x, a against packs a, b, c give b, a.
std::vector<SoundPack>
PackCatalogue::soundPacks(const std::vector<std::shared_ptr<packs::InappItem>>& items) const {
    std::vector<SoundPack> all = inappItems();
    std::vector<SoundPack> found;
    for (const auto& item : items) {
        auto pack = std::find_if(all.begin(), all.end(), [&](const SoundPack& candidate) {
            return candidate.productId == item->productId();
        });
        if (pack != all.end())
            found.push_back(*pack);
    }
    return found;
}

std::vector<SoundPack> PackCatalogue::regularInappItems() const {
    return soundPacks(m_catalogue.regularInappItems());
}

std::vector<SoundPack> PackCatalogue::binauralInappItems() const {
    return soundPacks(m_catalogue.binauralInappItems());
}

// The result is empty in two cases: the product id is unknown, or the name entry does not hold a
// string.
std::optional<std::string> PackCatalogue::productName(std::string_view productId) const {
    auto item = m_catalogue.inappItemWithProductId(productId);
    if (!item)
        return std::nullopt;
    const std::string* name =
        item->additionalInfoDictionary()[packs::NWPurchasesManager::NWPurchasesManagerProductInfoNameKey]
            .string();
    return name ? std::optional(*name) : std::nullopt;
}

void PackCatalogue::makeBonusItemAvailable(std::string_view bonusItemID) {
    // An unknown id is ignored without a report.
    if (auto bonus = m_catalogue.bonusItemWithId(bonusItemID))
        bonus->makeAvailable();
}

} // namespace orvelle
