/*
 * Plays and archives a track of a bonus package, which it looks up in the current catalogue by id
 * and does not copy. fileName() joins the package's folder and the track name, and isValid() and
 * audioPlayer() build on that path, so a package that leaves the catalogue makes the item invalid
 * without any change to the item. Only the id and the file name are archived besides the common
 * fields.
 */
#include "core/sound/SoundItemBonus.h"

#include "core/sound/SoundManager.h"
#include "platform/foundation/Log.h"

namespace orvelle {

std::shared_ptr<SoundItemBonus> SoundItemBonus::SoundItemWithBonusItemID(std::string bonusItemID,
                                                                         std::string fileName) {
    return std::shared_ptr<SoundItemBonus>(new SoundItemBonus(std::move(bonusItemID), std::move(fileName)));
}

std::shared_ptr<SoundItemBonus> SoundItemBonus::decode(const foundation::Dictionary& fields) {
    return std::shared_ptr<SoundItemBonus>(new SoundItemBonus(fields));
}

SoundItemBonus::SoundItemBonus(const foundation::Dictionary& fields)
    : SoundItem(fields), m_bonusItemID(fields[bonusItemIdKey].stringValue()),
      m_fileName(fields["FileName"].stringValue()) {}

std::optional<BonusPackage> SoundItemBonus::bonusItem() const {
    return SoundManager::Instance().catalog().bonusItemWithId(m_bonusItemID);
}

std::optional<std::filesystem::path> SoundItemBonus::fileName() const {
    if (!isSafeTrackFileName(m_fileName))
        return std::nullopt;
    auto package = bonusItem();
    if (!package)
        return std::nullopt;
    // A missing file shows up only when a player is made, and playerForFile logs it.
    return package->musicContentFolder / m_fileName;
}

bool SoundItemBonus::isValid() const {
    auto package = bonusItem();
    return package && package->state != 0 && fileName().has_value();
}

std::string SoundItemBonus::displayName() const {
    // Only a title that was found counts as cached: after an empty result the search runs again at
    // the next call. A found title stays for the item's life.
    if (!m_displayNameCache.empty())
        return m_displayNameCache;
    auto package = bonusItem();
    auto file = fileName();
    if (!package || !file)
        return {};
    m_displayNameCache = trackTitle(package->tracks, package->musicContentFolder, *file);
    return m_displayNameCache;
}

std::shared_ptr<media::AudioPlayer> SoundItemBonus::audioPlayer() const {
    auto file = fileName();
    if (!file) {
        foundation::logf("bonus sound {} of {}: no such file", m_fileName, m_bonusItemID);
        return nullptr;
    }
    return playerForFile(*file, "bonus sound " + m_fileName);
}

foundation::Dictionary SoundItemBonus::encode() const {
    auto fields = SoundItem::encode();
    fields.set(bonusItemIdKey, m_bonusItemID);
    fields.set("FileName", m_fileName);
    return fields;
}

} // namespace orvelle
