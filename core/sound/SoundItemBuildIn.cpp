/*
 * Plays a sound from the bundle and names it, with the resource file name serving as archive
 * field, bundle path and text key at once. Changing that name would therefore cut a stored item
 * off from its file and its translations.
 */
#include "core/sound/SoundItemBuildIn.h"

#include "core/localization/Localization.h"
#include "core/sound/SoundManager.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Log.h"

namespace orvelle {

std::shared_ptr<SoundItemBuildIn> SoundItemBuildIn::SoundItemWithName(std::string name) {
    return std::shared_ptr<SoundItemBuildIn>(new SoundItemBuildIn(std::move(name)));
}

std::shared_ptr<SoundItemBuildIn> SoundItemBuildIn::decode(const foundation::Dictionary& fields) {
    return std::shared_ptr<SoundItemBuildIn>(new SoundItemBuildIn(fields));
}

SoundItemBuildIn::SoundItemBuildIn(const foundation::Dictionary& fields)
    : SoundItem(fields), m_name(fields["Name"].stringValue()) {}

std::string SoundItemBuildIn::displayName() const {
    return SoundManager::Instance().localization().localizationForKey(m_name);
}

std::string SoundItemBuildIn::displayNameNotLocalized() const {
    // The same key, asked of the English texts; without an English bundle englishText returns the
    // file name itself.
    return SoundManager::Instance().englishText(m_name);
}

std::shared_ptr<media::AudioPlayer> SoundItemBuildIn::audioPlayer() const {
    auto& manager = SoundManager::Instance();
    // The extension is left empty because m_name already ends in it, as in "rng-A New Day.caf".
    auto path = manager.bundle().pathForResource(m_name, {});
    if (!path) {
        foundation::logf("sound {}: not in the bundle", m_name);
        return nullptr;
    }
    return playerForFile(*path, "sound " + m_name);
}

foundation::Dictionary SoundItemBuildIn::encode() const {
    auto fields = SoundItem::encode();
    fields.set("Name", m_name);
    return fields;
}

} // namespace orvelle
