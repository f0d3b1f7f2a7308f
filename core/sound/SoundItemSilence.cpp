/*
 * Makes the silent item and gives its name from one text key, in the user's language or in
 * English. It adds no archive fields, so its class name alone tells it apart.
 */
#include "core/sound/SoundItemSilence.h"

#include "core/localization/Localization.h"
#include "core/sound/SoundManager.h"

namespace orvelle {

std::shared_ptr<SoundItemSilence> SoundItemSilence::silence() {
    return std::shared_ptr<SoundItemSilence>(new SoundItemSilence);
}

std::shared_ptr<SoundItemSilence> SoundItemSilence::decode(const foundation::Dictionary& fields) {
    return std::shared_ptr<SoundItemSilence>(new SoundItemSilence(fields));
}

std::string SoundItemSilence::displayName() const {
    return SoundManager::Instance().localization().localizationForKey("SilenceMusicItem");
}

std::string SoundItemSilence::displayNameNotLocalized() const {
    return SoundManager::Instance().englishText("SilenceMusicItem");
}

} // namespace orvelle
