/*
 * Copies the purchase catalogue's content and bonus items into the plain structs the sound code
 * reads. Both lists are built anew on each call from the live items, so state and content presence
 * are those of that moment, and a caller has to ask again after a change. Both use tracksOf, so a
 * track is read alike in either list.
 */
#include "packs/catalogue/PackSoundCatalog.h"

#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/items/BonusItem.h"
#include "packs/items/InappItem.h"

namespace packs {

namespace {

// The entries' "name" and "title" where they are texts; an entry without a name is left out.
std::vector<orvelle::SoundPackTrack> tracksOf(const foundation::Array& entries) {
    std::vector<orvelle::SoundPackTrack> tracks;
    for (const foundation::Value& entry : entries) {
        const std::string* name = entry[NWPurchasesManager::NWPurchasesManagerTrackNameKey].string();
        const std::string* title = entry[NWPurchasesManager::NWPurchasesManagerTrackTitleKey].string();
        // A missing title gives an empty string: a name "a" alone becomes the track ("a", ""),
        // while an entry with only a title adds nothing.
        if (name)
            tracks.push_back({*name, title ? *title : std::string()});
    }
    return tracks;
}

} // namespace

std::vector<orvelle::SoundPack> PackSoundCatalog::inappItems() const {
    std::vector<orvelle::SoundPack> packs;
    for (const auto& item : m_catalogue.inappItems()) {
        orvelle::SoundPack pack;
        pack.productId = item->productId();
        pack.type = item->type();
        pack.state = item->state();
        pack.haveContentData = item->haveContentData();
        const std::string* bank =
            item->additionalInfoDictionary()[NWPurchasesManager::NWPurchasesManagerProductInfoBankKey]
                .string();
        pack.bank = bank ? *bank : std::string();
        pack.bankType = item->bankType();
        pack.contentFolder = item->contentDir();
        pack.tracks = tracksOf(item->tracks());
        packs.push_back(std::move(pack));
    }
    return packs;
}

std::vector<orvelle::BonusPackage> PackSoundCatalog::bonusItems() const {
    std::vector<orvelle::BonusPackage> packages;
    // The values fill BonusPackage by position, so their order has to follow the order of its
    // members.
    for (const auto& item : m_catalogue.bonusItems())
        packages.push_back({item->bonusItemID(), item->type(), item->state(), item->musicPackageContentDir(),
                            tracksOf(item->tracks())});
    return packages;
}

} // namespace packs
