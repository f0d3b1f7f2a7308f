// The catalogue's items: content items, bonus items, the lists made of them, and the packs'
// alerts.

#include "core/localization/Localization.h"
#include "packs/catalogue/NWPurchasesManager.h"
#include "packs/catalogue/PackSoundCatalog.h"
#include "packs/items/BonusItem.h"
#include "packs/items/InappItem.h"
#include "platform/foundation/CaseFolding.h"
#include "platform/ui/AlertView.h"

#include <algorithm>

namespace packs {

namespace {

using Items = std::vector<std::shared_ptr<InappItem>>;

// A missing or non-numeric value counts as 0, so in the sorts below such an item stands level with
// one that says 0.
std::int64_t integerOf(const InappItem& item, const char* key) {
    const foundation::Value& value = item.additionalInfoDictionary()[key];
    return value.isNumber() ? value.intValue() : 0;
}

// Keeps the order of items, which the callers' stable sorts then use for ties.
Items ofType(const Items& items, int type) {
    Items found;
    std::copy_if(items.begin(), items.end(), std::back_inserter(found),
                 [type](const auto& item) { return item->type() == type; });
    return found;
}

} // namespace

std::vector<std::shared_ptr<InappItem>> NWPurchasesManager::inappItems() {
    if (!m_inappItemByIdMap) {
        // The map exists before the first item is made, so a lookup made during that finds a
        // partly filled map instead of starting the build over. It isn't rebuilt after a refresh:
        // products that arrive or are enabled later get no item here.
        m_inappItemByIdMap.emplace();
        for (const std::string& id : productIdentifiers())
            if (productIsEnabled(id))
                m_inappItemByIdMap->emplace(id, InappItem::initWithProductId(*this, id));
    }
    Items items;
    for (const auto& [id, item] : *m_inappItemByIdMap)
        items.push_back(item);
    return items;
}

std::shared_ptr<InappItem> NWPurchasesManager::inappItemWithProductId(std::string_view productId) {
    // Called for its effect of filling the map; the returned list is not needed. The result is
    // null for an unknown id and for a product that was disabled when the map was made.
    if (!m_inappItemByIdMap)
        inappItems();
    auto found = m_inappItemByIdMap->find(productId);
    return found == m_inappItemByIdMap->end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<BonusItem>> NWPurchasesManager::bonusItems() {
    if (!m_bonusItems) {
        // The details are read before the list is begun because readPacketsInfo resets
        // m_bonusItems; a first read set off while the items are being made would throw away the
        // list under construction.
        if (!m_packetsInfoRead)
            readPacketsInfo();
        m_bonusItems.emplace();
        // Each id gets an item, whether or not the pack details have an entry for it.
        for (const std::string& id : bonusIdentifiers())
            m_bonusItems->push_back(std::make_shared<BonusItem>(*this, id));
    }
    // Returns a copy, so callers can walk the list even if a re-read drops the original; their
    // shared pointers keep the old items alive.
    return *m_bonusItems;
}

std::shared_ptr<BonusItem> NWPurchasesManager::bonusItemWithId(std::string_view bonusId) {
    for (const auto& item : bonusItems())
        if (item->bonusItemID() == bonusId)
            return item;
    return nullptr;
}

std::vector<std::shared_ptr<InappItem>>
NWPurchasesManager::filterAndSortItemsByBankType(std::string_view bankType) {
    Items found;
    for (const auto& item : inappItems()) {
        // An item without a text "bank-type" is in no list. The match is exact, so "Regular" is
        // not "regular".
        const std::string* family =
            item->additionalInfoDictionary()[NWPurchasesManagerProductInfoBankTypeKey].string();
        if (family && *family == bankType)
            found.push_back(item);
    }
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        bool aUnion = a->type() == InappItem::typeUnion;
        bool bUnion = b->type() == InappItem::typeUnion;
        if (aUnion != bUnion)
            return aUnion;
        if (a->type() != b->type())
            return false; // two kinds other than a union keep their order
        return foundation::compareCaseFolded(a->name(), b->name()) < 0;
    });
    return found;
}

std::vector<std::shared_ptr<InappItem>> NWPurchasesManager::bankMusicInappItemsNotInstalled() {
    Items found = ofType(inappItems(), InappItem::typeBank);
    // The state is asked at each call, so a list fetched earlier doesn't follow a later
    // installation.
    std::erase_if(found, [](const auto& item) { return item->state() == InappItem::stateInstalled; });
    // Lowest first, ties by product id: orders 5, missing and 2 come out as missing (taken as 0),
    // 2, 5.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return integerOf(*a, NWPurchasesManagerProductInfoSortOrderKey) <
               integerOf(*b, NWPurchasesManagerProductInfoSortOrderKey);
    });
    return found;
}

std::vector<std::shared_ptr<InappItem>> NWPurchasesManager::modeInappItems() {
    Items found = ofType(inappItems(), InappItem::typeMode);
    // The comparison is reversed to put the highest first: mode ids 1, 3, 2 become 3, 2, 1.
    std::stable_sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
        return integerOf(*a, NWPurchasesManagerProductInfoModeIdKey) >
               integerOf(*b, NWPurchasesManagerProductInfoModeIdKey);
    });
    return found;
}

std::shared_ptr<InappItem> NWPurchasesManager::modeInappItemWithModeId(int modeId) {
    for (const auto& item : modeInappItems()) {
        const foundation::Value& mode =
            item->additionalInfoDictionary()[NWPurchasesManagerProductInfoModeIdKey];
        // The number test matters for modeId 0: integerOf would give 0 for an item without a
        // "mode-id" and match it wrongly.
        if (mode.isNumber() && mode.intValue() == modeId)
            return item;
    }
    return nullptr;
}

// When several items share the reason, the order of bonusIdentifiers() decides; null when none has
// it.
std::shared_ptr<BonusItem> NWPurchasesManager::bonusItemWithReason(std::string_view reason) {
    for (const auto& item : bonusItems())
        if (foundation::compareCaseFolded(item->reason(), reason) == 0)
            return item;
    return nullptr;
}

orvelle::SoundPackCatalog& NWPurchasesManager::soundCatalog() {
    // Made once and owned by the manager, to which it gets a reference; the returned reference
    // must not outlive the manager.
    if (!m_soundCatalog)
        m_soundCatalog = std::make_unique<PackSoundCatalog>(*this);
    return *m_soundCatalog;
}

void NWPurchasesManager::presentAlert(const std::string& title, const std::string& message,
                                      const std::string& button) const {
    // A presenter replaces the view altogether; setting an empty function brings the view back.
    if (m_alertPresenter) {
        m_alertPresenter(title, message, button);
        return;
    }
    std::make_shared<ui::AlertView>(title, message, nullptr, button)->show();
}

void NWPurchasesManager::presentDownloadErrorAlert(const std::string& name) const {
    const auto& localization = orvelle::Localization::Instance();
    std::string title = localization.localizationForKey("_Loc_DownloadErrorTitle");
    const std::string mark = "{BankName}";
    // Works on a copy of the localized text and replaces the first mark only: "No {BankName}" with
    // the name "Rain" becomes "No Rain". A title without the mark is shown as it is.
    if (auto at = title.find(mark); at != std::string::npos)
        title.replace(at, mark.size(), name);
    presentAlert(title, localization.localizationForKey("_Loc_DownloadErrorMessage"), "Ok");
}

} // namespace packs
