#pragma once

#include "core/sound/SoundItem.h"

namespace orvelle {

// Silence: the lull sound that plays nothing (the microphone then starts at once).
class SoundItemSilence : public SoundItem {
public:
    // A new silent item.
    static std::shared_ptr<SoundItemSilence> silence();
    static std::shared_ptr<SoundItemSilence> decode(const foundation::Dictionary& fields);

    bool isSilence() const override { return true; }
    std::string displayName() const override;
    std::string displayNameNotLocalized() const override;
    std::string className() const override { return "SoundItemSilence"; }

private:
    SoundItemSilence() = default;
    explicit SoundItemSilence(const foundation::Dictionary& fields) : SoundItem(fields) {}
};

} // namespace orvelle
