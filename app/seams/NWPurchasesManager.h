#pragma once

#include "core/sound/SoundPackCatalog.h"
#include "platform/foundation/Value.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvelle {

// The pack catalogue as the launch sees it: the alarm-mode items (their state and their
// "mode-id"), the refresh of the products' information and the banner entries. It is also
// the catalogue the sounds read their packs from. Main thread only.
class NWPurchasesManager : public SoundPackCatalog {
public:
    struct ModeItem {
        int state = 0; // SoundPack::installedState when installed
        foundation::Dictionary additionalInfoDictionary;
    };

    // The alarm-mode items, sorted by "mode-id" descending.
    virtual std::vector<ModeItem> modeInappItems() const = 0;
    // Asks the content server for the products' information again.
    virtual void updateProductsInfo() = 0;
    // The catalogue's banner entries by name ("launch": {"enabled", "id_ad"}).
    virtual foundation::Dictionary allBanners() const = 0;

    // The sound packs of the two banks the music tab counts (regular and binaural).
    virtual std::vector<SoundPack> regularInappItems() const = 0;
    virtual std::vector<SoundPack> binauralInappItems() const = 0;
    // The name a pack has in the catalogue (its product information's "name"), if any.
    virtual std::optional<std::string> productName(std::string_view productId) const = 0;
    // Downloads a bonus package again (after a failed download); its progress comes as
    // "kBonusItemAvailableNotification".
    virtual void makeBonusItemAvailable(std::string_view bonusItemID) = 0;
};

} // namespace orvelle
