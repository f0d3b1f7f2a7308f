#pragma once

#include "core/sound/SoundPackCatalog.h"

namespace packs {

class NWPurchasesManager;

// The pack catalogue as the sound list reads it: each content item as a SoundPack (its kind,
// state, bank, content folder and tracks), each bonus item as a BonusPackage. Main thread
// only; the catalogue outlives it.
class PackSoundCatalog : public orvelle::SoundPackCatalog {
public:
    explicit PackSoundCatalog(NWPurchasesManager& catalogue) : m_catalogue(catalogue) {}

    std::vector<orvelle::SoundPack> inappItems() const override;
    std::vector<orvelle::BonusPackage> bonusItems() const override;

private:
    NWPurchasesManager& m_catalogue;
};

} // namespace packs
