#pragma once

#include "app/seams/NWPurchasesManager.h"

#include <memory>

namespace packs {
class InappItem;
class NWPurchasesManager;
} // namespace packs

namespace orvelle {

// The program's pack catalogue (packs::NWPurchasesManager::manager()) as the launch and the
// sound list see it: its alarm-mode items, its refresh, its banners and its packs. Main
// thread only.
class PackCatalogue : public NWPurchasesManager {
public:
    // On the program's catalogue.
    PackCatalogue();
    explicit PackCatalogue(packs::NWPurchasesManager& catalogue) : m_catalogue(catalogue) {}

    std::vector<ModeItem> modeInappItems() const override;
    void updateProductsInfo() override;
    foundation::Dictionary allBanners() const override;
    std::vector<SoundPack> inappItems() const override;
    std::vector<BonusPackage> bonusItems() const override;
    std::vector<SoundPack> regularInappItems() const override;
    std::vector<SoundPack> binauralInappItems() const override;
    std::optional<std::string> productName(std::string_view productId) const override;
    void makeBonusItemAvailable(std::string_view bonusItemID) override;

private:
    // The sound list's view of these items.
    std::vector<SoundPack> soundPacks(const std::vector<std::shared_ptr<packs::InappItem>>& items) const;

    packs::NWPurchasesManager& m_catalogue;
};

} // namespace orvelle
