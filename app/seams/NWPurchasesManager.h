#pragma once

#include "core/sound/SoundPackCatalog.h"
#include "platform/foundation/Value.h"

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
};

} // namespace orvelle
